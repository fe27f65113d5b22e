/*
 * Reduces inotify to a yes-or-no answer. Watch replaces the whole set of watches on one
 * descriptor, and Changed empties that descriptor's queue without looking at the events, so
 * callers learn that something happened but not what or where.
 */
#include "platform/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FolderWatch::FolderWatch() { fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }

FolderWatch::~FolderWatch() {
  if (fd >= 0) ::close(fd);
}

bool FolderWatch::Watch(const std::vector<std::filesystem::path>& folders) {
  if (fd < 0) return false;
  // Removing a watch queues an event of its own (IN_IGNORED), so the queue is drained after this
  // loop, not before.
  for (int watch : watches) ::inotify_rm_watch(fd, watch);
  watches.clear();
  Changed();  // what the old watches queued is of no interest now
  complete = true;
  constexpr std::uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB |
                                 IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
  for (const std::filesystem::path& folder : folders) {
    int watch = ::inotify_add_watch(fd, folder.c_str(), mask);
    if (watch >= 0) {
      watches.push_back(watch);
    } else if (errno != ENOENT && errno != ENOTDIR) {
      complete = false;  // the limit of watches, most likely
    }
  }
  return complete;
}

bool FolderWatch::Changed() {
  if (fd < 0) return false;
  bool changed = false;
  alignas(inotify_event) char buffer[8192];
  while (true) {
    // The descriptor is non-blocking: an empty queue gives -1 with EAGAIN, which ends the loop.
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    changed = true;
  }
  return changed;
}

}  // namespace platform
