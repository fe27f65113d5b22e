#pragma once
// Tells when something changed in a set of folders (an entry made, removed, renamed or written),
// through inotify. Where inotify is not available (no kernel support, the watch limit reached) it
// says so, and callers look for themselves now and then instead.
#include <filesystem>
#include <vector>

namespace platform {

class FolderWatch {
 public:
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches exactly these folders from now on (those that do not exist are skipped). False when
  // notifications cannot be had for all of them.
  bool Watch(const std::vector<std::filesystem::path>& folders);
  // Never blocks: true when a change was noticed since the last call.
  bool Changed();
  bool Available() const { return fd >= 0 && complete; }
  // Readable (poll) while a change waits for Changed(); -1 without inotify. It stays the same for
  // the life of the watch, whatever Watch is given.
  int Descriptor() const { return fd; }

 private:
  int fd = -1;
  bool complete = false;
  std::vector<int> watches;
};

}  // namespace platform
