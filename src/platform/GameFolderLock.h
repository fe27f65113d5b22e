#pragma once
// One writer at a time in a game data folder. Everything of ours that changes the folder (an import
// from planning to its last rename, the library's removals and world-list writes) holds this lock,
// so two ModBay processes never interleave: the second waits a bounded time, then reports "busy".
//
// The lock is an flock(2) on "<gameDataFolder>/.modbay.lock", a regular file made on first use and
// never removed (removing it would let a third process lock a new file while the second still holds
// the old one). The kernel releases it when the holder exits or crashes, so nothing goes stale.
#include <atomic>
#include <chrono>
#include <filesystem>

namespace platform {

class GameFolderLock {
 public:
  static constexpr const char* FileName = ".modbay.lock";
  static constexpr std::chrono::milliseconds DefaultWait{10000};

  // Waits up to `wait` for the lock. Throws ImportError(Busy) when another process keeps it that
  // long, or when `cancel` becomes true while waiting; ImportError(NotWritable) when the lock file
  // cannot be made or is not a regular file (a symlink, a FIFO or a folder in its place).
  explicit GameFolderLock(const std::filesystem::path& gameDataFolder, std::chrono::milliseconds wait = DefaultWait,
                          const std::atomic<bool>* cancel = nullptr);
  ~GameFolderLock();
  GameFolderLock(const GameFolderLock&) = delete;
  GameFolderLock& operator=(const GameFolderLock&) = delete;

 private:
  int fd = -1;
};

}  // namespace platform
