/*
 * Checks that preferences survive the trip through a JSON file on disk, and that a bad, missing or
 * unwritable file costs no more than it must. The fixture gives a test its own folder, and most
 * tests follow one path: put something on disk, construct Preferences on it, which loads at once,
 * then save and read the result through a second object. The log is part of the contract, so a
 * LogCapture is set up before the constructor or save whose message is wanted. Temporary and
 * set-aside files are looked for by name next to prefs.json.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/StaleFiles.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class PreferencesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and the test name does the
    // same for tests within one process. A parameterized test has a slash in its name, so its
    // folder is nested, which is why create_directories is used below.
    folder = fs::temp_directory_path() / ("modbay-prefs-" + std::to_string(::getpid()) + "-" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder from an earlier run that ended before TearDown could
    // still be here.
    fs::remove_all(folder);
    fs::create_directories(folder);
    file = folder / "prefs.json";
  }
  void TearDown() override { fs::remove_all(folder); }
  void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

  fs::path folder;
  fs::path file;
};

TEST_F(PreferencesTest, SavedValuesComeBack) {
  {
    // The inner scope destroys this object before the second one is built, so the values read back
    // can only have come from the file.
    engine::Preferences prefs(file);
    prefs.SetInt("sound", 1);
    prefs.SetString("locale", "es");
    ASSERT_TRUE(prefs.Save());
  }
  engine::Preferences again(file);
  EXPECT_EQ(again.GetInt("sound"), 1);
  EXPECT_EQ(again.GetString("locale"), "es");
  // A finished save leaves nothing under the temporary name.
  EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
}

TEST_F(PreferencesTest, TemporaryFileLeftByCrashMidSaveIsIgnored) {
  Write(file, R"({"sound": 0})");
  // Cut off in the middle of a key, as an interrupted write would leave it. Its sound is 1 and the
  // real file's is 0, so reading the wrong file would show; the default of 5 below would betray
  // that neither was read.
  Write(folder / "prefs.json.tmp", R"({"sound": 1, "loc)");
  engine::Preferences prefs(file);
  EXPECT_EQ(prefs.GetInt("sound", 5), 0);
  prefs.SetString("locale", "ru");
  ASSERT_TRUE(prefs.Save());
  engine::Preferences again(file);
  EXPECT_EQ(again.GetString("locale"), "ru");
}

TEST_F(PreferencesTest, CorruptFileIsKeptAsideAndLogged) {
  engine::LogCapture capture;
  Write(file, "{not json");
  engine::Preferences prefs(file);
  EXPECT_FALSE(prefs.HasKey("sound"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "unreadable"));
  int aside = 0;
  // The name goes on after "corrupt-", so the test searches by prefix. It wants exactly one such
  // file, with the original bytes unchanged.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("prefs.json.corrupt-")) {
      ++aside;
      std::ifstream in(entry.path());
      std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(kept, "{not json");
    }
  }
  EXPECT_EQ(aside, 1);
}

TEST_F(PreferencesTest, ReadingTheWrongTypeYieldsTheDefault) {
  engine::Preferences prefs(file);
  prefs.SetString("IsAdmobNpa", "1");
  prefs.SetInt("sound", 7);
  // The text "1" is not converted to a number: a stored type that differs from the one asked for
  // counts as missing, in both directions.
  EXPECT_EQ(prefs.GetInt("IsAdmobNpa", -1), -1);
  EXPECT_EQ(prefs.GetString("sound", "none"), "none");
  EXPECT_EQ(prefs.GetInt("missing", 3), 3);
  EXPECT_TRUE(prefs.HasKey("sound"));
  prefs.DeleteKey("sound");
  EXPECT_FALSE(prefs.HasKey("sound"));
}

TEST_F(PreferencesTest, SaveThatCannotWriteReportsFailure) {
  // A regular file where the folder should be: no user, root included, can write below it.
  Write(folder / "blocker", "x");
  engine::LogCapture capture;
  engine::Preferences prefs(folder / "blocker" / "prefs.json");
  prefs.SetInt("sound", 0);
  EXPECT_FALSE(prefs.Save());
  // A failed save must leave the object dirty, so that the unsaved value still counts as pending.
  EXPECT_TRUE(prefs.Dirty());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Cannot save preferences"));
}

// Joins the captured log into one text, printed when an expectation fails.
std::string AllLines(const engine::LogCapture& capture) {
  std::string text;
  for (const engine::LogLine& line : capture.Lines()) text += line.text + "\n";
  return text;
}

// Sets a file's modification time to an hour before this process started.
void MakeOld(const fs::path& path) {
  // Entry 0 is the access time and entry 1 the modification time; utimensat sets both.
  struct timespec times[2] = {engine::ProcessStart(), engine::ProcessStart()};
  times[0].tv_sec -= 3600;
  times[1].tv_sec -= 3600;
  // AT_SYMLINK_NOFOLLOW ages a link itself and not its target, which the link test below depends
  // on. A failed assertion here leaves only this helper; the calling test carries on.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST_F(PreferencesTest, LargeIntegersWrittenByOthersYieldTheDefault) {
  // A 32-bit int ends at 2147483647 and -2147483648, so the first two numbers do not fit. They
  // must give the default of 5, not a wrapped value, while -7 in the same file still loads.
  Write(file, R"({"big": 3000000000, "small": -3000000000, "fine": -7})");
  engine::Preferences prefs(file);
  EXPECT_EQ(prefs.GetInt("big", 5), 5);
  EXPECT_EQ(prefs.GetInt("small", 5), 5);
  EXPECT_EQ(prefs.GetInt("fine", 5), -7);
}

// Whatever stands in the file's place, the start goes on with empty preferences, the thing is
// kept aside (nothing lost), the log names the file and the reason, and the next save works.
class HostilePreferencesTest : public PreferencesTest, public testing::WithParamInterface<testsupport::HostileCase> {};

TEST_P(HostilePreferencesTest, StartsEmptyKeepsItAsideAndSavesAgain) {
  testsupport::MakeHostile(GetParam().kind, file, engine::SmallFileLimit);
  engine::LogCapture capture;
  {
    engine::Preferences prefs(file);
    EXPECT_FALSE(prefs.HasKey("a"));
    // The message is expected to hold the full path, then the reason in brackets, for example
    // ".../prefs.json is unreadable (" followed by the case's reason.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, file.string() + " is unreadable (" + GetParam().reason))
        << AllLines(capture);
    prefs.SetInt("sound", 1);
    ASSERT_TRUE(prefs.Save());
  }
  // Reads through a new object, so the value must have reached a usable file at the original path.
  EXPECT_EQ(engine::Preferences(file).GetInt("sound"), 1);
  int aside = 0;
  // starts_with gives a bool, which adds 1 for a match and 0 otherwise.
  for (const auto& entry : fs::directory_iterator(folder)) aside += entry.path().filename().string().starts_with("prefs.json.corrupt-");
  EXPECT_EQ(aside, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, HostilePreferencesTest,
                         testing::ValuesIn(testsupport::HostileCases(engine::SmallFileLimit, engine::RecordDepthLimit)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, NestingUpToTheCapLoadsAndSaves) {
  // The outer object with the key "deep" is one level itself, so RecordDepthLimit - 1 levels
  // inside it reach the cap exactly.
  Write(file, "{\"deep\": " + testsupport::NestedJson(engine::RecordDepthLimit - 1, false) + "}");
  engine::Preferences prefs(file);
  EXPECT_TRUE(prefs.HasKey("deep"));
  EXPECT_TRUE(prefs.Save());
}

TEST_F(PreferencesTest, OnlyOurOwnOldTemporaryFileIsRemovedAtStart) {
  Write(file, R"({"sound": 0})");
  const fs::path temp = folder / "prefs.json.tmp";
  // Begins with the temporary file's name but is not it, and is just as old. It must stay, so the
  // cleanup has to match the whole name.
  const fs::path other = folder / "prefs.json.tmp2";
  Write(temp, "{");
  Write(other, "{");
  MakeOld(temp);
  MakeOld(other);
  engine::Preferences prefs(file);
  // symlink_status looks at the entry itself, so a dangling link would also count as still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
  EXPECT_TRUE(fs::exists(other));

  // One written after this process started may be another save's work in progress.
  Write(temp, "{");
  engine::Preferences again(file);
  EXPECT_TRUE(fs::exists(temp));
}

TEST_F(PreferencesTest, ALinkAtTheTemporaryNameIsNeverWrittenThrough) {
  testsupport::TempDir elsewhere;
  // The target lies in another folder, outside the one that Preferences works in.
  fs::path victim = elsewhere.WriteFile("victim.txt", "keep me");
  fs::create_symlink(victim, folder / "prefs.json.tmp");
  // Only an old entry is removed at start, so the link has to be aged. If it were still there, the
  // second create_symlink would throw because the name is taken.
  MakeOld(folder / "prefs.json.tmp");
  engine::Preferences prefs(file);
  // The old link went at start; one planted later goes at the save.
  fs::create_symlink(victim, folder / "prefs.json.tmp");
  prefs.SetInt("sound", 1);
  ASSERT_TRUE(prefs.Save());
  // Had the save opened the temporary name through the link, this text would have been overwritten
  // with JSON.
  EXPECT_EQ(testsupport::ReadFile(victim), "keep me");
  EXPECT_EQ(engine::Preferences(file).GetInt("sound"), 1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "prefs.json.tmp")));
}

// A file-size limit (ulimit -f) below the file: the write fails, the save says so, the old file
// stays and no temporary file remains. Run in a child process, which alone gets the limit.
TEST_F(PreferencesTest, SaveOverTheFileSizeLimitFailsCleanly) {
  Write(file, R"({"sound": 0})");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ kills the process that exceeds the limit. With the signal ignored, the
    // write returns an error instead, and Save can report it.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    engine::Preferences prefs(file);
    // 64 * 1024 is 65536 characters, far above the 4096 bytes allowed.
    prefs.SetString("big", std::string(64 * 1024, 'x'));
    // The result travels to the parent as the exit status: 10 if the save claimed success, 0 if it
    // reported failure. _exit ends the child without running destructors or the exit handlers
    // inherited from the test process.
    bool saved = prefs.Save();
    ::_exit(saved ? 10 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // WEXITSTATUS means something only after a normal exit, so this comes first.
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
  EXPECT_EQ(engine::Preferences(file).GetInt("sound", 5), 0);
  EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
}

}  // namespace
