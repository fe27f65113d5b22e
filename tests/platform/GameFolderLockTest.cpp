#include "platform/GameFolderLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "platform/ImportError.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using platform::GameFolderLock;
using platform::ImportError;
using platform::ImportFailure;

ImportFailure FailureOf(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                        const std::atomic<bool>* cancel = nullptr) {
  try {
    GameFolderLock lock(folder, wait, cancel);
  } catch (const ImportError& error) {
    return error.Failure();
  }
  ADD_FAILURE() << "the lock was taken";
  return ImportFailure::NotAnAddon;
}

// flock locks belong to an open file, so a second lock in this same process waits like another
// process would.
TEST(GameFolderLockTest, ASecondHolderWaitsThenIsBusyAndGetsItOnceReleased) {
  testsupport::TempDir temp;
  std::optional<GameFolderLock> first(std::in_place, temp.Path());
  EXPECT_EQ(FailureOf(temp.Path(), 20ms), ImportFailure::Busy);
  std::atomic<bool> cancel = true;
  EXPECT_EQ(FailureOf(temp.Path(), 10s, &cancel), ImportFailure::Busy);  // at once, not after 10 s
  first.reset();
  EXPECT_NO_THROW(GameFolderLock(temp.Path(), 0ms));
  EXPECT_TRUE(std::filesystem::is_regular_file(temp / GameFolderLock::FileName));  // kept for the next one
}

TEST(GameFolderLockTest, SomethingElseUnderTheLockNameIsRefusedWithoutBlocking) {
  struct Case {
    const char* label;
    void (*make)(const std::filesystem::path&);
  };
  const Case cases[] = {
      {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"symlink", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/etc/passwd", p); }},
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir temp;
    c.make(temp / GameFolderLock::FileName);
    EXPECT_EQ(FailureOf(temp.Path(), 0ms), ImportFailure::NotWritable);
  }
  testsupport::TempDir temp;
  EXPECT_EQ(FailureOf(temp / "missing", 0ms), ImportFailure::NotWritable);
}

}  // namespace
