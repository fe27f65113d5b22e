#include "platform/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

using platform::AtomicFileWriter;
using testsupport::FolderEntries;
using testsupport::PatternBytes;
using testsupport::ReadFile;
using testsupport::TempDir;

TEST(AtomicFileWriterTest, WritesAndCopiesArriveWholeUnderTheRealNameOnly) {
  TempDir temp;
  const std::string big = PatternBytes((3 << 20) + 17);
  std::filesystem::path source = temp.WriteFile("source.bin", big);
  for (auto sync : {AtomicFileWriter::Sync::BeforeRename, AtomicFileWriter::Sync::None}) {
    std::filesystem::create_directories(temp / "out");
    temp.WriteFile("out/target.bin", "old");
    AtomicFileWriter writer(temp / "out", sync);
    // Pieces smaller than, equal to and larger than the internal buffer, then a whole file.
    std::string expected;
    for (std::size_t size : {std::size_t{10}, std::size_t{1} << 20, std::size_t{5}, (std::size_t{2} << 20) + 3}) {
      std::string piece = PatternBytes(size);
      writer.Write(piece.data(), piece.size());
      expected += piece;
    }
    writer.CopyFrom(source);
    expected += big;
    EXPECT_EQ(writer.BytesWritten(), expected.size());
    EXPECT_EQ(ReadFile(temp / "out/target.bin"), "old");
    writer.Commit(temp / "out/target.bin");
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
    EXPECT_FALSE(writer.CommitNew(temp / "taken.mcpack"));
    EXPECT_EQ(ReadFile(temp / "taken.mcpack"), "first");
    EXPECT_TRUE(writer.CommitNew(temp / "free.mcpack"));
  }
  EXPECT_EQ(ReadFile(temp / "free.mcpack"), "second");
  {
    AtomicFileWriter writer(temp.Path());
    writer.Write("never", 5);
  }
  {
    AtomicFileWriter writer(temp.Path());
    EXPECT_THROW(writer.CopyFrom(temp / "missing.bin"), std::filesystem::filesystem_error);
    EXPECT_THROW(writer.CopyFrom(temp.Path()), std::filesystem::filesystem_error);
  }
  EXPECT_EQ(FolderEntries(temp.Path()), (std::vector<std::string>{"free.mcpack", "taken.mcpack"}));
  EXPECT_THROW(AtomicFileWriter(temp / "missing-folder"), std::filesystem::filesystem_error);
}

}  // namespace
