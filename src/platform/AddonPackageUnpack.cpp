// Unpacking the packs of a checked package: the folders first, on one thread, then the files, each
// entry a task that one of several threads takes from the list (largest first, so that no thread
// is left with a large file at the end). Every thread has its own inflater and reads the archive
// with pread, so they share nothing but counters.
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "platform/AddonPackage.h"
#include "platform/FileSystemCalls.h"
#include "platform/PackageEntries.h"
#include "platform/ZipArchive.h"

namespace platform {
namespace {

constexpr auto ProgressInterval = std::chrono::milliseconds(50);

struct Task {
  const ZipArchive* archive = nullptr;
  std::size_t record = 0;
  std::string shown;  // the entry's name in its archive
  std::filesystem::path path;
  std::uint64_t size = 0;
};

// Another thread failed first: this one stops without a report of its own.
struct Stopped {};

[[noreturn]] void FailErrno(const ZipArchive& archive, const std::string& what, const std::filesystem::path& path,
                            int error) {
  throw ImportError(FailureOfErrno(error), archive.Label() + ": " + what + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace

unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

void AddonPackage::Unpack(std::size_t index, const std::filesystem::path& folder) {
  UnpackControl control;
  control.threads = 1;
  Unpack({{index, folder}}, control);
}

void AddonPackage::Unpack(const std::vector<UnpackTarget>& targets, const UnpackControl& control) {
  std::vector<Task> tasks;
  ImportProgress progress;
  for (const UnpackTarget& target : targets) {
    const Pack& pack = packs.at(target.pack);
    const ZipArchive& archive = *archives.at(pack.archive);
    std::unordered_set<std::string> made;
    auto makeFolder = [&](const std::string& relative) {
      if (relative.empty() || made.count(relative)) return;
      std::filesystem::path path = target.folder / relative;
      if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) FailErrno(archive, "cannot make the folder", path, errno);
      struct stat status {};
      // Only folders made here: a symlink in the way is never followed.
      if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        throw ImportError(ImportFailure::Unsafe, archive.Label() + ": not a folder: " + path.string());
      }
      made.insert(relative);
    };
    for (const File& file : pack.files) {
      for (std::size_t slash = file.path.find('/'); slash != std::string::npos; slash = file.path.find('/', slash + 1)) {
        makeFolder(file.path.substr(0, slash));
      }
      if (file.directory) {
        makeFolder(file.path);
        continue;
      }
      tasks.push_back({&archive, file.entry, pack.root + file.path, target.folder / file.path, file.size});
      progress.bytesTotal += file.size;
    }
  }
  progress.filesTotal = tasks.size();
  std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.size > b.size; });

  unsigned threads = control.threads ? control.threads : std::min(MaxThreads, UsableCores());
  // A thread is worth starting for a few dozen small files, not for one.
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, tasks.size() / 32 + 1));

  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> written{bytesWritten};
  std::atomic<std::size_t> filesDone{0};
  std::atomic<std::uint64_t> bytesDone{0};
  std::mutex failureMutex;
  std::exception_ptr failure;
  std::mutex progressMutex;
  auto lastProgress = std::chrono::steady_clock::now();
  const std::uint64_t cap = limits.maxUnpackedBytes;

  auto cancelled = [&] { return control.cancel && control.cancel->load(std::memory_order_relaxed); };
  auto unpackOne = [&](const Task& task, ZipInflater& inflater) {
    int fd = ::open(task.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) FailErrno(*task.archive, "cannot write", task.path, errno);
    try {
      task.archive->Extract(task.record, task.shown, inflater, [&](const char* data, std::size_t size) {
        if (stop.load(std::memory_order_relaxed)) throw Stopped{};
        if (cancelled()) throw ImportError(ImportFailure::Cancelled, task.archive->Label() + ": stopped");
        // What counts is what really comes out, not what the archive claims.
        if (written.fetch_add(size) + size > cap) {
          throw ImportError(ImportFailure::TooLarge, task.archive->Label() + ": more than " + std::to_string(cap) +
                                                         " bytes unpacked");
        }
        for (std::size_t done = 0; done < size;) {
          ssize_t wrote = fscalls::Write(fd, data + done, size - done);
          if (wrote < 0 && errno == EINTR) continue;
          if (wrote < 0) FailErrno(*task.archive, "cannot write", task.path, errno);
          done += static_cast<std::size_t>(wrote);
        }
        bytesDone.fetch_add(size, std::memory_order_relaxed);
      }, control.cancel);
    } catch (...) {
      ::close(fd);
      throw;
    }
    if (::close(fd) != 0) FailErrno(*task.archive, "cannot write", task.path, errno);
    filesDone.fetch_add(1, std::memory_order_relaxed);
  };
  auto report = [&] {
    if (!control.progress) return;
    std::unique_lock<std::mutex> lock(progressMutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    auto now = std::chrono::steady_clock::now();
    if (now - lastProgress < ProgressInterval) return;
    lastProgress = now;
    ImportProgress current = progress;
    current.filesDone = filesDone.load(std::memory_order_relaxed);
    current.bytesDone = bytesDone.load(std::memory_order_relaxed);
    control.progress(current);
  };
  auto work = [&] {
    try {
      ZipInflater inflater;
      for (std::size_t i = next++; i < tasks.size() && !stop.load(std::memory_order_relaxed); i = next++) {
        if (cancelled()) throw ImportError(ImportFailure::Cancelled, name + ": stopped");
        unpackOne(tasks[i], inflater);
        report();
      }
    } catch (const Stopped&) {
    } catch (...) {
      std::lock_guard<std::mutex> lock(failureMutex);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
  };
  std::vector<std::thread> helpers;
  try {
    for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: the ones there are do the work.
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  bytesWritten = written.load();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace platform
