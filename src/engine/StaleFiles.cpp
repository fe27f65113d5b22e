/*
 * Deletes leftover files whose last modification lies before a start time recorded once per
 * process. Both removal functions inspect an entry without following links, let Stale judge its
 * type and age, and only then unlink it; a failure at any step just counts as nothing removed. The
 * first call of MarkProcessStart or ProcessStart fixes the start time, so it has to come before
 * the program writes files that must survive.
 */
#include "engine/StaleFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <mutex>
#include <string>

#include "engine/Log.h"

namespace engine {
namespace {

std::once_flag startMarked;
struct timespec startTime {};

// The clock the kernel stamps files with: the coarse one, which can lag the precise clock by a
// tick. Against the precise one, a file written right after the start could look older than it.
void RecordStart() {
  std::call_once(startMarked, [] { ::clock_gettime(CLOCK_REALTIME_COARSE, &startTime); });
}

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool Stale(const struct stat& info) {
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return false;
  // The comparison is strict: a file stamped in the same clock tick as the start is kept.
  return Before(info.st_mtim, ProcessStart());
}

bool Matches(std::string_view name, std::string_view prefix, std::size_t middleLength, std::string_view suffix) {
  // With prefix "tmp-", a middle of 6 and suffix ".x", only names of 12 characters get past this,
  // so prefix and suffix cannot overlap.
  if (name.size() != prefix.size() + middleLength + suffix.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  for (char c : name.substr(prefix.size(), middleLength)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

void MarkProcessStart() { RecordStart(); }

struct timespec ProcessStart() {
  RecordStart();
  return startTime;
}

bool RemoveStaleFile(const std::filesystem::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || !Stale(info)) return false;
  if (::unlink(file.c_str()) != 0) return false;
  Log::Info("Removed a temporary file left behind -> " + file.string());
  return true;
}

int RemoveStaleFiles(const std::filesystem::path& folder, std::string_view prefix, std::size_t middleLength,
                     std::string_view suffix, bool followFolderLink) {
  // With O_NOFOLLOW the open fails if the last part of the path is a link, and the function
  // returns 0.
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followFolderLink ? 0 : O_NOFOLLOW);
  int dirFd = ::open(folder.c_str(), flags);
  if (dirFd < 0) return 0;
  // On success the stream owns dirFd and closedir closes it; only on failure must it be closed
  // here.
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!Matches(name, prefix, middleLength, suffix)) continue;
    struct stat info {};
    // Working relative to dirFd keeps the check and the unlink in the opened directory even if its
    // path is renamed meanwhile.
    if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !Stale(info)) continue;
    if (::unlinkat(dirFd, entry->d_name, 0) == 0) {
      ++removed;
      Log::Info("Removed a temporary file left behind -> " + (folder / std::string(name)).string());
    }
  }
  ::closedir(dir);
  return removed;
}

}  // namespace engine
