/*
 * Checks how Paths turns environment variables, overrides and the user-dirs file into folders, and
 * which names it accepts as plain. The fixture moves HOME into a temporary folder and unsets the
 * XDG variables, so results don't depend on the account running the tests. Cases then set the
 * variables or write the files they need before asking for a path. Creating the private folder is
 * a separate step from resolving it, and is tested as such.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

using platform::Paths;
using testsupport::TempDir;

class PathsTest : public ::testing::Test {
 protected:
  PathsTest() {
    environment.Set("HOME", home.string());
    environment.Unset("XDG_DATA_HOME");
    environment.Unset("XDG_CONFIG_HOME");
  }

  // Must stay ahead of home, whose initialiser uses it.
  TempDir temp;
  std::filesystem::path home = temp / "home";
  ScopedEnvironment environment;
};

TEST_F(PathsTest, PrivateAndPackagedFoldersFollowEnvironmentAndOverrides) {
  struct Case {
    const char* dataHome;  // nullptr: unset
    // An empty path in either override means none is given.
    std::filesystem::path dataDirOverride;
    std::filesystem::path assetsOverride;
    std::filesystem::path expectedPrivate;
    std::filesystem::path expectedPackaged;
  };
  // The rows keep a pointer into this path's text, so it has to outlive them.
  const std::filesystem::path xdg = temp / "xdg";
  const Case cases[] = {
      {nullptr, {}, {}, home / ".local/share/org.example.app", "/opt/assets"},
      {xdg.c_str(), {}, {}, xdg / "org.example.app", "/opt/assets"},
      // Relative XDG values are ignored.
      {"relative/data", {}, {}, home / ".local/share/org.example.app", "/opt/assets"},
      {xdg.c_str(), temp / "custom", temp / "assets", temp / "custom", temp / "assets"},
  };
  for (const Case& c : cases) {
    if (c.dataHome) {
      environment.Set("XDG_DATA_HOME", c.dataHome);
    } else {
      // A value set for an earlier row would otherwise still be in force.
      environment.Unset("XDG_DATA_HOME");
    }
    // An overriding data folder is used as given, without the application id: temp/custom stays
    // temp/custom, while an XDG value gets org.example.app appended.
    Paths paths = Paths::Resolve("org.example.app", "/opt/assets", c.dataDirOverride, c.assetsOverride);
    EXPECT_EQ(paths.PrivateDataFolder(), c.expectedPrivate) << (c.dataHome ? c.dataHome : "unset");
    EXPECT_EQ(paths.PackagedDataFolder(), c.expectedPackaged);
  }
}

TEST_F(PathsTest, PrivateFolderIsAbsoluteAndCreatedOnDemand) {
  Paths paths = Paths::Resolve("org.example.app", "assets");
  EXPECT_TRUE(paths.PackagedDataFolder().is_absolute());
  // Resolve only works out the path; nothing is on disk until the Ensure call below.
  EXPECT_FALSE(std::filesystem::exists(paths.PrivateDataFolder()));
  EXPECT_EQ(paths.EnsurePrivateDataFolder(), home / ".local/share/org.example.app");
  EXPECT_TRUE(std::filesystem::is_directory(paths.PrivateDataFolder()));
  EXPECT_NO_THROW(paths.EnsurePrivateDataFolder());

  temp.WriteFile("blocker", "a file where a folder should be");
  // The parent of this folder is a regular file, so creating it must fail, and the error has to
  // reach the caller.
  Paths blocked(temp / "blocker" / "data", temp.Path());
  EXPECT_THROW(blocked.EnsurePrivateDataFolder(), std::filesystem::filesystem_error);
}

TEST_F(PathsTest, ApplicationIdMustBeAPlainName) {
  for (const char* id : {"", "..", "a/b", "../escape"}) {
    EXPECT_THROW(Paths::Resolve(id, "assets"), std::invalid_argument) << id;
  }
}

TEST(PathsNames, PlainFileNames) {
  struct Case {
    std::string name;
    bool plain;
  };
  // Only the exact names "." and ".." are refused for their dots, while separators, the backslash
  // included, and control characters are refused anywhere. Bytes above 0x7F pass, as in the UTF-8
  // name. The explicit length 3 keeps the text after the NUL, and the split literal stops "b" from
  // being read as part of the hex escape.
  const Case cases[] = {
      {"Castle.mcpack", true},   {"Castle .zip", true},  {"..hidden", true}, {"a..b", true},
      {".mcpack", true},         {"", false},            {".", false},       {"..", false},
      {"../x.mcpack", false},    {"a/b.mcpack", false},  {"/abs", false},    {"a\\b", false},
      {std::string("a\0b", 3), false},
      {"a\nb.mcpack", false},   {"a\tb", false},        {"a\x7f" "b", false}, {"\x1b[2J", false},
      {"\xC3\xA9t\xC3\xA9.zip", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Paths::IsPlainFileName(c.name), c.plain) << c.name;
}

TEST_F(PathsTest, DownloadFolderComesFromUserDirs) {
  struct Case {
    const char* userDirs;  // nullptr: no file
    std::filesystem::path expected;
  };
  // $HOME counts only as a whole word, so $HOMEX is not expanded. Relative, unquoted or unrelated
  // entries fall back to Downloads under the home folder.
  const Case cases[] = {
      {nullptr, home / "Downloads"},
      {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n", home / "Fetched"},
      {"  XDG_DOWNLOAD_DIR=\"/srv/drop\"  \n", "/srv/drop"},
      {"XDG_DOWNLOAD_DIR=\"$HOME\"\n", home},
      {"XDG_DOWNLOAD_DIR=\"relative\"\n", home / "Downloads"},
      {"XDG_DOWNLOAD_DIR=\"$HOMEX/y\"\n", home / "Downloads"},
      {"XDG_DOWNLOAD_DIR=unquoted\n", home / "Downloads"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", home / "Downloads"},
  };
  for (const Case& c : cases) {
    // Clears the previous row's file; removing one that doesn't exist is no error.
    std::filesystem::remove(home / ".config/user-dirs.dirs");
    if (c.userDirs) temp.WriteFile("home/.config/user-dirs.dirs", c.userDirs);
    EXPECT_EQ(Paths::DownloadFolder(), c.expected) << (c.userDirs ? c.userDirs : "no file");
  }
  // A named pipe in the file's place would keep a plain reader waiting for a writer for ever.
  std::filesystem::remove(home / ".config/user-dirs.dirs");
  // Needs the .config folder left by the rows above, and the name free, as mkfifo fails on an
  // existing path.
  ASSERT_EQ(::mkfifo((home / ".config/user-dirs.dirs").c_str(), 0600), 0);
  EXPECT_EQ(Paths::DownloadFolder(), home / "Downloads");
  environment.Set("XDG_CONFIG_HOME", (temp / "config").string());
  temp.WriteFile("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Elsewhere\"\n");
  // The pipe is still in the default place, so this result shows that XDG_CONFIG_HOME decides
  // which file is read, while $HOME inside it still means the home folder.
  EXPECT_EQ(Paths::DownloadFolder(), home / "Elsewhere");
}

TEST_F(PathsTest, UserPathsExpandHome) {
  EXPECT_EQ(Paths::ExpandUserPath("~"), home);
  EXPECT_EQ(Paths::ExpandUserPath("~/Saves/x"), home / "Saves/x");
  EXPECT_EQ(Paths::ExpandUserPath("/srv/x"), "/srv/x");
  // A path with neither a tilde nor a leading slash is taken from the current folder, not from
  // home.
  EXPECT_EQ(Paths::ExpandUserPath("rel"), std::filesystem::current_path() / "rel");
}

}  // namespace
