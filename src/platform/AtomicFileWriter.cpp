/*
 * Writes a file under a temporary name and gives it its real name only once it is complete, so the
 * target name does not show a half-written file. Write gathers small pieces in a buffer, and
 * CopyFrom lets the kernel copy where it can. Commit and CommitNew first call Finish, which
 * flushes, syncs if asked and closes, and then rename. An open fd means that more can be written;
 * a non-empty temporaryPath means that a file is left to rename or, through Abort, to remove.
 */
#include "platform/AtomicFileWriter.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "engine/FileDescriptor.h"
#include "engine/StaleFiles.h"
#include "platform/FileSystemCalls.h"

namespace platform {
namespace {

using engine::FileDescriptor;

// Large enough that a download or a copy costs few system calls.
constexpr std::size_t BufferSize = 1 << 20;

std::error_code ErrorCode(int error) { return {error, std::system_category()}; }

}  // namespace

// Matches names by the same prefix, middle length and suffix that the constructor builds them
// from, so both have to change together.
int AtomicFileWriter::RemoveLeftovers(const std::filesystem::path& folder, bool followFolderLink) {
  return engine::RemoveStaleFiles(folder, TemporaryPrefix, TemporaryMiddleLength, TemporarySuffix, followFolderLink);
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& folder, Sync sync)
    : syncOnCommit(sync == Sync::BeforeRename) {
  // A short fixed pattern: the real name may already be near the file system's name limit.
  std::string pattern = (folder / (std::string(TemporaryPrefix) + std::string(TemporaryMiddleLength, 'X') +
                                   std::string(TemporarySuffix)))
                            .string();
  // The suffix length tells mkostemps where the X's end. It replaces them in place, so pattern
  // then holds the real name.
  fd = ::mkostemps(pattern.data(), static_cast<int>(TemporarySuffix.size()), O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    throw std::filesystem::filesystem_error("Cannot create a temporary file", folder, ErrorCode(error));
  }
  temporaryPath = pattern;
  // mkostemps makes the file private; the finished file is an ordinary user file.
  ::fchmod(fd, 0644);
  buffer = std::make_unique_for_overwrite<char[]>(BufferSize);
}

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

// Leaves the other writer with fd -1 and an empty path, so its destructor neither closes the
// descriptor nor deletes the file.
AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      temporaryPath(std::exchange(other.temporaryPath, {})),
      buffer(std::move(other.buffer)),
      buffered(std::exchange(other.buffered, 0)),
      bytesWritten(std::exchange(other.bytesWritten, 0)),
      syncOnCommit(other.syncOnCommit) {}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
  if (this != &other) {
    // Drops this writer's own unfinished file first. Without the test above, a self-move would
    // delete the very file being kept.
    Abort();
    fd = std::exchange(other.fd, -1);
    temporaryPath = std::exchange(other.temporaryPath, {});
    buffer = std::move(other.buffer);
    buffered = std::exchange(other.buffered, 0);
    bytesWritten = std::exchange(other.bytesWritten, 0);
    syncOnCommit = other.syncOnCommit;
  }
  return *this;
}

void AtomicFileWriter::Fail(const char* what, int error) const {
  throw std::filesystem::filesystem_error(what, temporaryPath, ErrorCode(error));
}

void AtomicFileWriter::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = fscalls::Write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write", errno);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void AtomicFileWriter::Flush() {
  if (buffered == 0) return;
  // Set to zero before writing, so that a later Flush does not send the bytes of a failed write
  // again.
  std::size_t size = std::exchange(buffered, 0);
  WriteAll(buffer.get(), size);
}

void AtomicFileWriter::Write(const void* data, std::size_t size) {
  if (fd < 0) Fail("Write after the file was finished", EBADF);
  const char* bytes = static_cast<const char*>(data);
  bytesWritten += size;
  // With 1000000 bytes buffered, 100000 more exceed 1048576, so the old ones go out first. A piece
  // of BufferSize or more therefore finds the buffer empty and can be written directly without
  // overtaking anything.
  if (buffered + size > BufferSize) Flush();
  if (size >= BufferSize) {
    WriteAll(bytes, size);
    return;
  }
  std::memcpy(buffer.get() + buffered, bytes, size);
  buffered += size;
}

void AtomicFileWriter::CopyFrom(const std::filesystem::path& source) {
  if (fd < 0) Fail("Write after the file was finished", EBADF);
  FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info{};
  if (in.Get() < 0 || ::fstat(in.Get(), &info) != 0) {
    throw std::filesystem::filesystem_error("Cannot read", source, ErrorCode(errno));
  }
  if (!S_ISREG(info.st_mode)) {
    throw std::filesystem::filesystem_error("Not a regular file", source, ErrorCode(EINVAL));
  }
  // The copy goes straight to the descriptor, so buffered bytes must be out before it to keep the
  // order; the buffer is also reused for the plain reads below.
  Flush();
  std::uint64_t copied = 0;
  bool kernelCopy = true;
  while (kernelCopy) {
    // Null offsets make the call use and advance the positions of both descriptors, so after a
    // partial copy the plain reads go on where the kernel stopped.
    ssize_t count = ::copy_file_range(in.Get(), nullptr, fd, nullptr, 1 << 30, 0);
    if (count > 0) {
      copied += static_cast<std::uint64_t>(count);
    } else if (count == 0) {
      bytesWritten += copied;
      return;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
               errno == EPERM) {
      kernelCopy = false;  // file systems that cannot copy between each other: plain reads
    } else {
      throw std::filesystem::filesystem_error("Cannot copy", source, temporaryPath, ErrorCode(errno));
    }
  }
  bytesWritten += copied;
  for (;;) {
    ssize_t count = ::read(in.Get(), buffer.get(), BufferSize);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw std::filesystem::filesystem_error("Cannot read", source, ErrorCode(errno));
    }
    if (count == 0) return;
    bytesWritten += static_cast<std::uint64_t>(count);
    WriteAll(buffer.get(), static_cast<std::size_t>(count));
  }
}

void AtomicFileWriter::Finish() {
  if (temporaryPath.empty()) Fail("The file was already finished", EBADF);
  if (fd < 0) return;  // a CommitNew that found the name taken already finished it
  Flush();
  // Synced before the rename, so that after a power cut the new name does not stand for data that
  // had not reached the disk.
  if (syncOnCommit && fscalls::Fdatasync(fd) != 0) Fail("Cannot flush to disk", errno);
  // Given up before close: even if that fails, Abort will not close the number again, which may
  // belong to another file by then.
  int closing = std::exchange(fd, -1);
  if (::close(closing) != 0 && errno != EINTR) Fail("Cannot close", errno);
}

// Replaces an existing target. If the rename fails, the temporary file stays with this object, so
// the caller can commit again or let the destructor remove it.
void AtomicFileWriter::Commit(const std::filesystem::path& target) {
  Finish();
  if (fscalls::Rename(temporaryPath.c_str(), target.c_str()) != 0) {
    throw std::filesystem::filesystem_error("Cannot rename", temporaryPath, target, ErrorCode(errno));
  }
  temporaryPath.clear();
}

// Returns false when the name is taken and keeps the finished temporary file, so the caller can
// try another name.
bool AtomicFileWriter::CommitNew(const std::filesystem::path& target) {
  Finish();
  if (fscalls::RenameNoReplace(temporaryPath.c_str(), target.c_str()) == 0) {
    temporaryPath.clear();
    return true;
  }
  int error = errno;
  if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
    // No atomic no-replace rename on this file system: a hard link fails on an existing name too.
    if (::link(temporaryPath.c_str(), target.c_str()) == 0) {
      // The file now has two names; this removes the temporary one.
      Abort();
      return true;
    }
    error = errno;
  }
  if (error == EEXIST) return false;
  throw std::filesystem::filesystem_error("Cannot rename", temporaryPath, target, ErrorCode(error));
}

void AtomicFileWriter::Abort() noexcept {
  if (fd >= 0) ::close(std::exchange(fd, -1));
  if (!temporaryPath.empty()) {
    ::unlink(temporaryPath.c_str());
    temporaryPath.clear();
  }
  buffered = 0;
}

}  // namespace platform
