#pragma once
// Writes a file so that it appears under its real name complete or not at all: the bytes go to a
// hidden temporary file in the target's folder (same file system, so the final rename is atomic),
// which is renamed on Commit. Dropping the writer uncommitted removes the temporary file. Every
// failure throws std::filesystem::filesystem_error naming the file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace platform {

class AtomicFileWriter {
 public:
  enum class Sync {
    // The data reaches the disk before the rename, so even a power cut leaves the old file or the
    // whole new one. For files the user keeps.
    BeforeRename,
    // The rename follows the write at once, as `curl -o` or `cp` would: a crash of the program
    // never shows a partial file, a power cut may. For files that can be fetched again, where
    // waiting for the disk would halve the speed.
    None,
  };

  // Temporary files are named TemporaryPrefix + six letters or digits + TemporarySuffix.
  static constexpr std::string_view TemporaryPrefix = ".modbay-";
  static constexpr std::string_view TemporarySuffix = ".part";
  static constexpr std::size_t TemporaryMiddleLength = 6;
  // Removes temporary files that a writer of an earlier process left in `folder` (a crash, a
  // kill); a folder that is a link is only entered when `followFolderLink`. Returns the count.
  static int RemoveLeftovers(const std::filesystem::path& folder, bool followFolderLink);

  // Creates the temporary file in `folder` (which must exist).
  explicit AtomicFileWriter(const std::filesystem::path& folder, Sync sync = Sync::BeforeRename);
  ~AtomicFileWriter();
  AtomicFileWriter(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter& operator=(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Buffered: small pieces are gathered into one large write.
  void Write(const void* data, std::size_t size);
  // Appends the whole content of `source` (copied inside the kernel where it can be).
  void CopyFrom(const std::filesystem::path& source);
  std::uint64_t BytesWritten() const { return bytesWritten; }
  const std::filesystem::path& TemporaryPath() const { return temporaryPath; }

  // Flushes (and syncs, see Sync) and renames onto `target`, replacing a file that is there.
  void Commit(const std::filesystem::path& target);
  // Like Commit, but never replaces: returns false (and keeps the temporary file, so another name
  // can be tried) when `target` already exists.
  bool CommitNew(const std::filesystem::path& target);
  // Removes the temporary file now; the writer is finished.
  void Abort() noexcept;

 private:
  void Flush();
  void Finish();
  void WriteAll(const char* data, std::size_t size);
  [[noreturn]] void Fail(const char* what, int error) const;

  int fd = -1;
  std::filesystem::path temporaryPath;
  std::unique_ptr<char[]> buffer;
  std::size_t buffered = 0;
  std::uint64_t bytesWritten = 0;
  bool syncOnCommit = true;
};

}  // namespace platform
