/*
 * Writes real files in temporary folders to check that a save appears whole under its final name
 * or not at all. A writer collects its bytes in a temporary file in the target folder, and Commit
 * or CommitNew then gives that file its real name; a writer destroyed before that takes the file
 * with it. Files left by a killed process are cleared by RemoveLeftovers, which goes by name
 * pattern, kind and age. The last test runs in a forked child, since a file-size limit holds for a
 * whole process.
 */
#include "platform/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "engine/StaleFiles.h"
#include "support/TempDir.h"

namespace {

using platform::AtomicFileWriter;
using testsupport::FolderEntries;
using testsupport::PatternBytes;
using testsupport::ReadFile;
using testsupport::TempDir;

TEST(AtomicFileWriterTest, WritesAndCopiesArriveWholeUnderTheRealNameOnly) {
  TempDir temp;
  // The odd 17 bytes keep the size from being a multiple of the buffer, so the copy has to handle
  // a short last piece.
  const std::string big = PatternBytes((3 << 20) + 17);
  std::filesystem::path source = temp.WriteFile("source.bin", big);
  for (auto sync : {AtomicFileWriter::Sync::BeforeRename, AtomicFileWriter::Sync::None}) {
    std::filesystem::create_directories(temp / "out");
    temp.WriteFile("out/target.bin", "old");
    AtomicFileWriter writer(temp / "out", sync);
    // Pieces smaller than, equal to and larger than the internal buffer, then a whole file.
    std::string expected;
    // The pieces add up to 3145746 bytes, and the copied file of 3145745 makes 6291491 in all. The
    // 5 bytes after a full buffer check that the order holds when small and large writes
    // alternate.
    for (std::size_t size : {std::size_t{10}, std::size_t{1} << 20, std::size_t{5}, (std::size_t{2} << 20) + 3}) {
      std::string piece = PatternBytes(size);
      writer.Write(piece.data(), piece.size());
      expected += piece;
    }
    writer.CopyFrom(source);
    expected += big;
    EXPECT_EQ(writer.BytesWritten(), expected.size());
    // Until Commit the earlier file must still be readable in full.
    EXPECT_EQ(ReadFile(temp / "out/target.bin"), "old");
    writer.Commit(temp / "out/target.bin");
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
    EXPECT_TRUE(ReadFile(temp / "out/target.bin") == expected);
    EXPECT_EQ(FolderEntries(temp / "out"), std::vector<std::string>{"target.bin"});
    std::filesystem::remove_all(temp / "out");
  }
}

TEST(AtomicFileWriterTest, CommitNewNeverReplacesAndAbortLeavesNothing) {
  TempDir temp;
  temp.WriteFile("taken.mcpack", "first");
  {
    AtomicFileWriter writer(temp.Path());
    writer.Write("second", 6);
    // A refused name does not use up the writer: the same bytes can be committed under another
    // name, as two lines below.
    EXPECT_FALSE(writer.CommitNew(temp / "taken.mcpack"));
    EXPECT_EQ(ReadFile(temp / "taken.mcpack"), "first");
    EXPECT_TRUE(writer.CommitNew(temp / "free.mcpack"));
  }
  EXPECT_EQ(ReadFile(temp / "free.mcpack"), "second");
  {
    // Neither commit is called, so the end of this scope must remove the temporary file; the
    // folder listing below proves it.
    AtomicFileWriter writer(temp.Path());
    writer.Write("never", 5);
  }
  {
    AtomicFileWriter writer(temp.Path());
    EXPECT_THROW(writer.CopyFrom(temp / "missing.bin"), std::filesystem::filesystem_error);
    // A folder as the source is refused like a missing file.
    EXPECT_THROW(writer.CopyFrom(temp.Path()), std::filesystem::filesystem_error);
  }
  EXPECT_EQ(FolderEntries(temp.Path()), (std::vector<std::string>{"free.mcpack", "taken.mcpack"}));
  // The writer does not create its folder; a missing one is an error at construction.
  EXPECT_THROW(AtomicFileWriter(temp / "missing-folder"), std::filesystem::filesystem_error);
}

// Sets access and modification time to one hour before this process started, which makes the entry
// count as an earlier process's. AT_SYMLINK_NOFOLLOW dates a link itself and leaves its target's
// times alone.
void MakeOld(const std::filesystem::path& path) {
  struct timespec times[2] = {engine::ProcessStart(), engine::ProcessStart()};
  times[0].tv_sec -= 3600;
  times[1].tv_sec -= 3600;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// What a killed writer leaves is ours to remove: exactly our pattern, only when older than this
// process, a link as the link itself, never what it points to, nor a folder behind a link.
TEST(AtomicFileWriterTest, LeftoversOfEarlierProcessesAreRemovedAndNothingElse) {
  TempDir temp;
  TempDir elsewhere;
  const std::filesystem::path victim = elsewhere.WriteFile("victim.txt", "keep");
  const std::filesystem::path folder = temp / "saves";
  std::filesystem::create_directories(folder);
  // Only the first name fits. The others have three characters instead of six, a longer ending, no
  // leading dot, a foreign name, or hyphens among the six characters.
  for (const char* name : {".modbay-a1B2c3.part", ".modbay-abc.part", ".modbay-a1B2c3.partx", "modbay-a1B2c3.part",
                           "Castle.mcpack", ".modbay-a-b-c-.part"}) {
    temp.WriteFile(std::filesystem::path("saves") / name, "x");
    MakeOld(folder / name);
  }
  std::filesystem::create_symlink(victim, folder / ".modbay-LINK00.part");
  MakeOld(folder / ".modbay-LINK00.part");
  // The name fits and the age too, but it is a folder, so it must stay.
  std::filesystem::create_directories(folder / ".modbay-fold00.part");
  MakeOld(folder / ".modbay-fold00.part");
  // Not made old: its time is later than the process start, as for a save still being written.
  temp.WriteFile("saves/.modbay-new000.part", "a save going on now");

  // The two are the regular file a1B2c3 and the link LINK00.
  EXPECT_EQ(AtomicFileWriter::RemoveLeftovers(folder, false), 2);
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{".modbay-a-b-c-.part", ".modbay-a1B2c3.partx", ".modbay-abc.part",
                                                              ".modbay-fold00.part", ".modbay-new000.part", "Castle.mcpack",
                                                              "modbay-a1B2c3.part"}));
  EXPECT_EQ(ReadFile(victim), "keep");

  // A link in the staging folder's place is not entered; the save folder's may be.
  const std::filesystem::path linked = temp / "linked";
  std::filesystem::create_symlink(folder, linked);
  temp.WriteFile("saves/.modbay-old111.part", "x");
  MakeOld(folder / ".modbay-old111.part");
  EXPECT_EQ(AtomicFileWriter::RemoveLeftovers(linked, false), 0);
  EXPECT_EQ(AtomicFileWriter::RemoveLeftovers(linked, true), 1);
  EXPECT_EQ(AtomicFileWriter::RemoveLeftovers(temp / "missing", true), 0);
}

// Over a file-size limit (ulimit -f, with SIGXFSZ ignored as the program does) a write fails with
// an error, and the temporary file goes with the writer. In a child, which alone gets the limit.
TEST(AtomicFileWriterTest, AWriteOverTheFileSizeLimitFailsAndLeavesNothing) {
  TempDir temp;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must end in _exit: returning would run the rest of the test program twice and delete
  // the parent's temporary folder.
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // 10 means that nothing was thrown, 11 a different error, 0 the expected one.
    int code = 10;
    try {
      AtomicFileWriter writer(temp.Path());
      std::string big = PatternBytes(256 * 1024);
      // 256 KiB against a limit of 64 KiB. Data smaller than the writer's buffer may not reach the
      // disk before Commit, so both calls are inside the try.
      writer.Write(big.data(), big.size());
      writer.Commit(temp / "target.bin");
    } catch (const std::filesystem::filesystem_error& error) {
      code = std::string(error.what()).find("File too large") != std::string::npos ? 0 : 11;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(FolderEntries(temp.Path()).empty());
}

}  // namespace
