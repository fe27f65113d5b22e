/*
 * Takes an exclusive flock in the constructor and drops it in the destructor, so the lock lasts as
 * long as the object. Each object opens the file for itself, and an flock belongs to the open
 * file, so two objects in one process exclude each other as two processes do. A constructor that
 * throws runs no destructor, which is why the failure paths close the descriptor themselves.
 */
#include "platform/GameFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/ImportError.h"

namespace platform {

GameFolderLock::GameFolderLock(const std::filesystem::path& gameDataFolder, std::chrono::milliseconds wait,
                               const std::atomic<bool>* cancel) {
  const std::filesystem::path file = gameDataFolder / FileName;
  // O_NONBLOCK: a FIFO planted under the lock's name must not hold the open.
  fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    throw ImportError(ImportFailure::NotWritable,
                      "cannot open the lock file " + file.string() + ": " + std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    fd = -1;
    throw ImportError(ImportFailure::NotWritable, file.string() + " is not a regular file");
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  // The lock is tried before the deadline is looked at, so a wait of zero still makes one attempt.
  // EINTR is treated like a busy lock and tried again.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error != EWOULDBLOCK && error != EINTR) {
      ::close(fd);
      fd = -1;
      throw ImportError(ImportFailure::NotWritable, "cannot lock " + file.string() + ": " + std::strerror(error));
    }
    const bool cancelled = cancel != nullptr && cancel->load(std::memory_order_relaxed);
    if (cancelled || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      fd = -1;
      throw ImportError(ImportFailure::Busy,
                        cancelled ? "stopped while waiting for " + file.string()
                                  : "another ModBay is changing the game folder " + gameDataFolder.string());
    }
    std::this_thread::sleep_for(pause);
    // Pauses run 1, 2, 4, 8, 16, 32, then 50 ms, so a cancel is noticed after about 50 ms at most.
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

GameFolderLock::~GameFolderLock() {
  if (fd >= 0) ::close(fd);  // closing the last descriptor releases the flock
}

}  // namespace platform
