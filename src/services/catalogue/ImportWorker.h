#pragma once
// Imports a list of add-on files on a thread of its own, one after the other, so that the window
// keeps drawing. Every file gets one result, whatever happens to it: a refusal, memory running
// out or any other exception is that file's failure only, and the next file is still tried.
// Cancel() stops the file being imported (the importer leaves nothing behind) and the ones after
// it; the destructor cancels and waits.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/AddonPackage.h"
#include "platform/GameImporter.h"
#include "platform/ImportError.h"

namespace app {

struct FileImportResult {
  std::filesystem::path file;
  std::optional<platform::ImportReport> report;    // the file went in (pack by pack outcomes)
  std::optional<platform::ImportFailure> failure;  // the importer refused it
  std::string messageKey;                          // for anything but a report: the text to show
  std::string detail;                              // what the log says about it

  bool Imported() const { return report.has_value(); }
  // A pack of it was refused because its uuid belongs to another installed pack; importing it with
  // `force` would take it.
  bool HasUuidConflict() const;
  bool Cancelled() const { return failure == platform::ImportFailure::Cancelled; }
};

// Memory running out outside the importer has a message of its own; anything else that is not an
// ImportError is "import_unexpected", as the importer says for its own.
inline constexpr const char* ImportOutOfMemoryKey = "import_out_of_memory";
inline constexpr const char* ImportUnexpectedKey = "import_unexpected";

class ImportWorker {
 public:
  struct Batch {
    std::vector<std::filesystem::path> files;
    std::optional<std::filesystem::path> gameFolder;  // none: every file fails with no_game_folder
    platform::PackageLimits limits;
    bool force = false;  // a uuid conflict is allowed (the user confirmed it)
    std::filesystem::path removalStore;  // where replaced versions are kept; empty: nowhere
  };

  struct Progress {
    std::size_t fileIndex = 0;  // the file being imported, from 0
    std::size_t fileCount = 0;
    std::filesystem::path file;
    platform::ImportProgress within;  // of that file
  };

  // Starts at once. `finished` runs on the worker thread after the last result (it may post to
  // the main loop to wake it).
  explicit ImportWorker(Batch batch, std::function<void()> finished = {});
  ~ImportWorker();
  ImportWorker(const ImportWorker&) = delete;
  ImportWorker& operator=(const ImportWorker&) = delete;

  // From any thread.
  void Cancel() { cancel = true; }
  bool Done() const { return done; }
  // Waits at most `bound` for the end; true when it ended.
  bool WaitDone(std::chrono::milliseconds bound);
  Progress CurrentProgress() const;
  // Once Done(): one result per file, in the order given.
  std::vector<FileImportResult> TakeResults();

  // One file, with every failure caught. Used by the thread, and by anything that imports one
  // file in its own thread.
  static FileImportResult ImportOne(const std::filesystem::path& file, const Batch& batch, const platform::ImportOptions& options);

 private:
  void Run(std::function<void()> finished);

  Batch batch;
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  mutable std::mutex mutex;
  std::condition_variable ended;
  Progress progress;
  std::vector<FileImportResult> results;
  std::thread thread;
};

}  // namespace app
