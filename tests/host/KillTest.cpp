// Kills during saves, with real processes: a process that does nothing but save preferences and
// hand add-ons to the installer plugin (which copies them into the save folder) is killed with
// SIGKILL at random moments, again and again. After each kill every prefs.json must parse and
// every saved add-on must be whole; after the next start of the real program no temporary file of
// ours may remain.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <thread>

#include "HostTestSupport.h"
#include "platform/AtomicFileWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int Kills = 200;
// The next start runs this often, so leftovers of many kills and of a few are both cleaned up.
constexpr int StartEvery = 50;

struct Victim {
  pid_t pid = -1;
  int output = -1;
};

Victim StartVictim(const fs::path& data, const fs::path& saves, const fs::path& staged) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::execl(MODBAY_KILL_SAVER, MODBAY_KILL_SAVER, data.c_str(), saves.c_str(), staged.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  return {pid, pipeFds[0]};
}

// Waits until the victim has finished one full round of saves, has died, or has said nothing for
// a minute (a victim that hangs must not hold the test).
void WaitUntilReady(const Victim& victim) {
  char buffer[16];
  std::string seen;
  while (seen.find("ready") == std::string::npos) {
    pollfd readable{victim.output, POLLIN, 0};
    int ready = ::poll(&readable, 1, 60'000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      ADD_FAILURE() << "the victim did not get ready within a minute";
      break;
    }
    ssize_t n = ::read(victim.output, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
}

std::vector<fs::path> OurTemporaryFiles(const std::vector<fs::path>& folders) {
  std::vector<fs::path> found;
  for (const fs::path& folder : folders) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      std::string name = entry.path().filename().string();
      if ((name.starts_with(platform::AtomicFileWriter::TemporaryPrefix) &&
           name.ends_with(platform::AtomicFileWriter::TemporarySuffix)) ||
          name == "prefs.json.tmp") {
        found.push_back(entry.path());
      }
    }
  }
  return found;
}

TEST(KillTest, KillsDuringSavesLeaveWholeFilesAndTheNextStartRemovesOurTemporaryFiles) {
  testsupport::TempDir temp;
  const fs::path data = temp / "data";
  const fs::path saves = temp / "saves";
  fs::create_directories(data / "addons");
  const std::string addon = testsupport::PatternBytes(256 << 10);
  const fs::path staged = temp.WriteFile("data/addons/1_Castle.mcpack", addon);
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
  int leftoversSeen = 0;

  for (int kill = 1; kill <= Kills; ++kill) {
    Victim victim = StartVictim(data, saves, staged);
    // Past its start-up, so that the kill lands among the saves.
    WaitUntilReady(victim);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(victim.pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(victim.pid, &status, 0), victim.pid);
    ::close(victim.output);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the victim ended by itself, status " << status;

    // The preferences are the old or the new ones, whole: both values of one save together.
    nlohmann::json prefs = nlohmann::json::parse(testsupport::ReadFile(data / "prefs.json"));
    int round = prefs.at("round").get<int>();
    EXPECT_EQ(prefs.at("text").get<std::string>(),
              std::string(4096, static_cast<char>('a' + round % 26)) + std::to_string(round));
    for (const auto& entry : fs::directory_iterator(saves)) {
      std::string name = entry.path().filename().string();
      if (name.starts_with(platform::AtomicFileWriter::TemporaryPrefix)) {
        ++leftoversSeen;
        continue;
      }
      ASSERT_EQ(testsupport::ReadFile(entry.path()), addon) << name << " after kill " << kill;
      // Checked; removed unless the next start is to see that it keeps whole copies.
      if (kill % StartEvery != 0) fs::remove(entry.path());
    }

    if (kill % StartEvery == 0) {
      hosttest::ProcessResult start = hosttest::RunProcess(
          {hosttest::RealApp(), "--headless", "--frames", "1", "--data-dir", data.string(), "--set",
           "saveFolder=" + saves.string(), "--log-level", "warning"});
      ASSERT_EQ(start.exitCode, 0) << start.output;
      EXPECT_THAT(OurTemporaryFiles({data, data / "addons", saves}), testing::IsEmpty()) << "after kill " << kill;
      // Whole saved copies are the user's and stay.
      for (const auto& entry : fs::directory_iterator(saves)) {
        EXPECT_EQ(testsupport::ReadFile(entry.path()), addon) << entry.path();
      }
    }
  }
  // Kills do land inside saves: otherwise the test would prove nothing.
  EXPECT_GT(leftoversSeen, 0);
  RecordProperty("temporaryFilesLeftByKills", leftoversSeen);
}

}  // namespace
