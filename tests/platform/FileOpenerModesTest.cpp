// The `fileOpener` setting: "auto" imports when the game's data folder is found and runs xdg-open
// otherwise, "import" always imports, anything else is a program. xdg-open is a recorder on PATH.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/FileOpener.h"
#include "platform/ImportError.h"
#include "platform/PackageFixtures.h"
#include "platform/RecorderScript.h"
#include "platform/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

// Both recorder routes end in the same script, so the test tells an import from a program start by
// the recorded calls and by which member of the result is filled.
TEST(FileOpenerModesTest, EachModeTakesItsRoute) {
  struct Case {
    const char* mode;  // "" leaves the setting unset
    bool gameFolder;
    const char* route;  // "import", "xdg-open", "program" or "no game folder"
  };
  const Case cases[] = {
      {"", true, "import"},           {"", false, "xdg-open"},        {"auto", true, "import"},
      {"auto", false, "xdg-open"},    {"import", true, "import"},     {"import", false, "no game folder"},
      {"PROGRAM", true, "program"},   {"PROGRAM", false, "program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.gameFolder ? " with" : " without") + " a game folder");
    testsupport::TempDir temp;
    RecorderScript recorder(temp);
    ScopedEnvironment environment;
    environment.Set("HOME", (temp / "home").string());
    environment.Set("XDG_DATA_HOME", (temp / "share").string());
    std::filesystem::create_directories(temp / "bin");
    std::filesystem::create_symlink(recorder.Script(), temp / "bin/xdg-open");
    // The folder with the xdg-open link goes in front of the old PATH, so a lookup finds it before
    // an installed one. The rest stays so that ordinary commands can still be found.
    environment.Set("PATH", (temp / "bin").string() + ":" + std::getenv("PATH"));
    // Nothing is made below mcpelauncher: this folder is enough for detection, and the import has
    // to create games/com.mojang itself.
    if (c.gameFolder) std::filesystem::create_directories(temp / "share/mcpelauncher");
    engine::Settings settings;
    // PROGRAM stands for the recorder's path, which differs for each temporary folder and so
    // cannot be written in the table.
    if (std::string(c.mode) == "PROGRAM") {
      settings.Set("fileOpener", recorder.Script().string());
    } else if (*c.mode) {
      settings.Set("fileOpener", c.mode);
    }
    std::filesystem::path file = temp / "Test.mcaddon";
    fixtures::WriteZip(file, fixtures::TwoPackAddon());
    platform::FileOpener opener(settings);
    const std::filesystem::path game = temp / "share/mcpelauncher/games/com.mojang";
    std::string route = c.route;
    // This route has no result to inspect: Open must throw, and it must not fall back to starting
    // a program.
    if (route == "no game folder") {
      try {
        opener.Open(file);
        ADD_FAILURE() << "opened";
      } catch (const platform::ImportError& error) {
        EXPECT_EQ(error.Failure(), platform::ImportFailure::NoGameFolder);
      }
      EXPECT_TRUE(recorder.Calls().empty());
      continue;
    }
    platform::OpenResult result = opener.Open(file);
    EXPECT_TRUE(result);
    if (route == "import") {
      ASSERT_TRUE(result.imported);
      EXPECT_EQ(result.imported->packs.size(), 2u);
      EXPECT_FALSE(result.opener);
      EXPECT_TRUE(std::filesystem::is_regular_file(game / "behavior_packs/Test Behaviour/manifest.json"));
      EXPECT_TRUE(recorder.Calls().empty());
    } else {
      ASSERT_TRUE(result.opener);
      EXPECT_FALSE(result.imported);
      // Waiting comes before reading the calls, because the recorder is a separate process and its
      // record is complete only once it has ended.
      EXPECT_EQ(result.opener.Wait(), 0);
      EXPECT_EQ(result.opener.TryExitCode(), 0);
      EXPECT_EQ(recorder.Calls(), (std::vector<std::vector<std::string>>{{file.string()}}));
      EXPECT_FALSE(std::filesystem::exists(game / "behavior_packs"));
    }
  }
}

TEST(FileOpenerModesTest, TheExitCodeIsThereWithoutWaitingOnceTheOpenerEnded) {
  platform::ChildProcess failing = platform::ChildProcess::Spawn({"sh", "-c", "exit 3"});
  ASSERT_TRUE(failing);
  EXPECT_EQ(failing.Wait(), 3);
  EXPECT_EQ(failing.TryExitCode(), 3);
  platform::ChildProcess running = platform::ChildProcess::Spawn({"sleep", "30"});
  // The child sleeps for 30 seconds, so there is no exit code yet; an empty optional keeps "still
  // running" apart from exit code 0.
  EXPECT_FALSE(running.TryExitCode());
  ::kill(running.Pid(), SIGTERM);
  // A child ended by a signal is reported the way shells do it: SIGTERM is 15, so Wait gives 128 +
  // 15 = 143.
  EXPECT_EQ(running.Wait(), 128 + SIGTERM);
  EXPECT_FALSE(platform::ChildProcess().TryExitCode());
}

}  // namespace
