/*
 * Checks that files and web addresses reach an external program as one exact argument, and that
 * child processes are reaped with their status. The fixture points both opener settings at a
 * recorder script; a test opens something, waits for the child, then compares the recorded
 * argument vectors with the expected ones. The wait has to come first, since the script writes its
 * record while it runs. Refusals and failed starts show in the captured log and in a record that
 * gains no call.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>

#include "engine/Log.h"
#include "platform/ChildProcess.h"
#include "platform/FileOpener.h"
#include "platform/RecorderScript.h"
#include "platform/UrlOpener.h"
#include "support/TempDir.h"

namespace {

using platform::ChildProcess;
using testsupport::FolderEntries;
using testsupport::TempDir;

// Runs the test from an empty folder, so anything a shell would have executed ("touch pwned")
// would show up there.
class OpenerTest : public ::testing::Test {
 protected:
  // The old folder is read in the initialiser list, before the body changes it, so the destructor
  // can go back there.
  OpenerTest() : previous(std::filesystem::current_path()) {
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    settings.Set("fileOpener", recorder.Script().string());
    settings.Set("urlOpener", recorder.Script().string());
  }
  // The body runs before members are destroyed, so the process has left the work folder by the
  // time temp goes.
  ~OpenerTest() override { std::filesystem::current_path(previous); }

  // Declared before work and recorder because both are built from it, and members initialise in
  // declaration order.
  TempDir temp;
  std::filesystem::path work = temp / "work";
  std::filesystem::path previous;
  RecorderScript recorder{temp};
  engine::Settings settings;
  engine::LogCapture log;
};

TEST_F(OpenerTest, FileOpenerPassesTheAbsolutePathAsOneVerbatimArgument) {
  // Spaces, quotes, $(...) and backquotes would be split or run if the path were pasted into a
  // shell command line.
  const std::string names[] = {
      "plain.mcpack",
      "with space.mcpack",
      "$(touch pwned); 'a b'.mcpack",
      "`touch pwned`;|&<>*?\"\\.mcpack",
      "-dash\nnew line.mcpack",
  };
  platform::FileOpener opener(settings);
  std::vector<std::vector<std::string>> expected;
  for (const std::string& name : names) {
    std::filesystem::path file = temp.WriteFile("files/" + name, "add-on");
    ChildProcess child = opener.Open(file).opener;
    ASSERT_TRUE(child) << name;
    EXPECT_EQ(child.Wait(), 0) << name;
    expected.push_back({file.string()});
  }
  EXPECT_EQ(recorder.Calls(), expected);
  EXPECT_TRUE(FolderEntries(work).empty());

  // A relative path reaches the opener made absolute.
  std::filesystem::current_path(temp.Path());
  ChildProcess child = opener.Open("files/plain.mcpack").opener;
  ASSERT_TRUE(child);
  child.Wait();
  EXPECT_EQ(recorder.Calls().back(), std::vector<std::string>{(temp / "files/plain.mcpack").string()});
}

TEST_F(OpenerTest, FileOpenerFailuresAreLoggedAndReported) {
  platform::FileOpener opener(settings);
  EXPECT_FALSE(opener.Open(temp / "files/missing.mcpack"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "missing.mcpack"));

  // The opener already exists here, so this case passes only if the setting is looked up when Open
  // is called.
  settings.Set("fileOpener", (temp / "no-such-opener").string());
  std::filesystem::path file = temp.WriteFile("files/a.mcpack", "x");
  EXPECT_FALSE(opener.Open(file));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no-such-opener"));
  EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(OpenerTest, UrlOpenerPassesWebAddressesAndRefusesEverythingElse) {
  platform::UrlOpener opener(settings);
  const std::string accepted[] = {
      "https://example.com/policy",
      "http://example.com",
      "HTTPS://Example.com/a?q=$(touch%20pwned)#x",
  };
  std::vector<std::vector<std::string>> expected;
  for (const std::string& url : accepted) {
    ChildProcess child = opener.Open(url);
    ASSERT_TRUE(child) << url;
    child.Wait();
    expected.push_back({url});
  }
  EXPECT_EQ(recorder.Calls(), expected);

  const std::string refused[] = {
      "file:///etc/passwd", "javascript:alert(1)", "JavaScript:alert(1)", "", "http://", "https:///path",
      "ftp://example.com", " http://example.com", "http://exa mple.com", "http://example.com/\nx",
      "data:text/html,<script>", "intent://scan/#Intent;end", "-http://example.com",
  };
  for (const std::string& url : refused) {
    // Without clearing, the message of an earlier address would satisfy the check for this one.
    log.Clear();
    EXPECT_FALSE(opener.Open(url)) << url;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Refused to open")) << url;
  }
  // Still the three accepted calls: no refused address started the program.
  EXPECT_EQ(recorder.Calls(), expected);
  EXPECT_TRUE(FolderEntries(work).empty());
}

TEST_F(OpenerTest, ChildrenAreReapedAndTheirStatusReported) {
  struct Case {
    std::vector<std::string> arguments;
    // An exit code as it is, or 128 plus the signal number: SIGTERM is 15, so the killed shell
    // gives 143.
    int status;
  };
  const Case cases[] = {
      {{"sh", "-c", "exit 0"}, 0},
      {{"sh", "-c", "exit 3"}, 3},
      {{"sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
  };
  for (const Case& c : cases) {
    ChildProcess child = ChildProcess::Spawn(c.arguments);
    ASSERT_TRUE(child);
    EXPECT_EQ(child.Wait(), c.status);
    // Already reaped: no zombie is left for this pid.
    errno = 0;
    // WNOHANG keeps this from blocking; a child still running would give 0, while -1 with ECHILD
    // means there is none left to wait for.
    EXPECT_EQ(::waitpid(child.Pid(), nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "sh ended with status -> 3"));
  EXPECT_FALSE(ChildProcess::Spawn({}));
}

}  // namespace
