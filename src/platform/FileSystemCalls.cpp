/*
 * Wraps write, sync and rename calls so that an installed observer is asked first and can veto
 * them. The wrappers go through Ask, which reads one process-wide observer pointer; a veto looks
 * to the caller like a failed system call, with -1 returned and errno set.
 */
#include "platform/FileSystemCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform::fscalls {
namespace {

std::atomic<Observer*> current{nullptr};

// 0 to go on; else errno is set and the call fails.
int Ask(Call call, int fd, const char* from, const char* to, std::size_t size) {
  // Acquire pairs with the release in SetObserver, so a thread that sees the pointer also sees the
  // observer fully built.
  Observer* observer = current.load(std::memory_order_acquire);
  if (!observer) return 0;
  int error = observer->Before(call, fd, from, to, size);
  if (error != 0) errno = error;
  return error;
}

}  // namespace

void SetObserver(Observer* observer) { current.store(observer, std::memory_order_release); }

ssize_t Write(int fd, const void* data, std::size_t size) {
  if (Ask(Call::Write, fd, nullptr, nullptr, size) != 0) return -1;
  return ::write(fd, data, size);
}

int Fsync(int fd) { return Ask(Call::Fsync, fd, nullptr, nullptr, 0) != 0 ? -1 : ::fsync(fd); }

int Fdatasync(int fd) { return Ask(Call::Fdatasync, fd, nullptr, nullptr, 0) != 0 ? -1 : ::fdatasync(fd); }

int Syncfs(int fd) { return Ask(Call::Syncfs, fd, nullptr, nullptr, 0) != 0 ? -1 : ::syncfs(fd); }

int Rename(const char* from, const char* to) {
  return Ask(Call::Rename, -1, from, to, 0) != 0 ? -1 : ::rename(from, to);
}

int RenameNoReplace(const char* from, const char* to) {
  if (Ask(Call::RenameNoReplace, -1, from, to, 0) != 0) return -1;
  // The kernel checks and renames in one step: an existing target gives EEXIST and stays as it
  // was, where plain rename could replace it.
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int RenameExchange(const char* from, const char* to) {
  if (Ask(Call::RenameExchange, -1, from, to, 0) != 0) return -1;
  // Both paths must exist; they swap in one step, so neither name is missing in between.
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
}

}  // namespace platform::fscalls
