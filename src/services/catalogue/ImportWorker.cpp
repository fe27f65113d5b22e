/*
 * Runs a batch of imports on one worker thread and hands progress and results to other threads.
 * The constructor starts Run, which takes the files in order, passes each to ImportOne and stores
 * what comes back. ImportOne turns exceptions into failed results, so the loop goes on to the next
 * file. The mutex guards progress and results, while cancel and done are atomics that can be read
 * without it. Callers poll or wait for done and then take the results.
 */
#include "services/catalogue/ImportWorker.h"

#include <new>

#include "engine/Log.h"
#include "platform/PackRemovals.h"

namespace app {
namespace {

FileImportResult Failed(const std::filesystem::path& file, platform::ImportFailure failure, std::string key, std::string detail) {
  FileImportResult result;
  result.file = file;
  result.failure = failure;
  result.messageKey = std::move(key);
  result.detail = std::move(detail);
  return result;
}

}  // namespace

// Looks at the packs inside a report, so a file can count as Imported() and still have a conflict.
// A result without a report gives false, even if its failure is UuidConflict.
bool FileImportResult::HasUuidConflict() const {
  if (!report) return false;
  for (const platform::ImportedPack& pack : report->packs) {
    if (pack.outcome == platform::ImportedPack::Outcome::Refused && pack.refusal == platform::ImportFailure::UuidConflict) return true;
  }
  return false;
}

FileImportResult ImportWorker::ImportOne(const std::filesystem::path& file, const Batch& batch, const platform::ImportOptions& options) {
  try {
    if (!batch.gameFolder) {
      throw platform::ImportError(platform::ImportFailure::NoGameFolder, file.filename().string() + ": no game data folder found");
    }
    platform::GameImporter importer(*batch.gameFolder, batch.limits);
    // The keeper has to be in place before Import, which is where packs get replaced.
    if (!batch.removalStore.empty()) importer.KeepReplacedPacks(platform::PackRemovals::Keeper(batch.removalStore));
    FileImportResult result;
    result.file = file;
    result.report = importer.Import(file, options);
    return result;
  } catch (const platform::ImportError& error) {
    return Failed(file, error.Failure(), "import_" + std::string(platform::ImportFailureName(error.Failure())), error.what());
  } catch (const std::bad_alloc&) {
    return Failed(file, platform::ImportFailure::Unexpected, ImportOutOfMemoryKey, file.filename().string() + ": out of memory");
  } catch (const std::exception& error) {
    return Failed(file, platform::ImportFailure::Unexpected, ImportUnexpectedKey, file.filename().string() + ": " + error.what());
  } catch (...) {
    return Failed(file, platform::ImportFailure::Unexpected, ImportUnexpectedKey, file.filename().string() + ": unknown error");
  }
}

ImportWorker::ImportWorker(Batch job, std::function<void()> finished) : batch(std::move(job)) {
  progress.fileCount = batch.files.size();
  results.reserve(batch.files.size());
  // Started last, since Run uses the batch, the progress and the reserved results at once.
  thread = std::thread([this, finished = std::move(finished)]() mutable { Run(std::move(finished)); });
}

// The flag is set before the join, so the wait covers the file in hand and not the whole batch.
// `finished` still runs before the join returns; it must not destroy the worker itself, as a
// thread cannot join itself.
ImportWorker::~ImportWorker() {
  cancel = true;
  if (thread.joinable()) thread.join();
}

void ImportWorker::Run(std::function<void()> finished) {
  for (std::size_t index = 0; index < batch.files.size(); ++index) {
    const std::filesystem::path& file = batch.files[index];
    {
      std::lock_guard lock(mutex);
      progress.fileIndex = index;
      progress.file = file;
      progress.within = {};
    }
    FileImportResult result;
    // After a cancel the loop keeps going and records a Cancelled result for each file left, which
    // keeps one result per file.
    if (cancel) {
      result = Failed(file, platform::ImportFailure::Cancelled, "import_cancelled", file.filename().string() + ": cancelled before it began");
    } else {
      platform::ImportOptions options;
      options.force = batch.force;
      options.cancel = &cancel;
      // The callback takes the mutex, so ImportOne must be called without holding it.
      options.progress = [this](const platform::ImportProgress& now) {
        std::lock_guard lock(mutex);
        progress.within = now;
      };
      result = ImportOne(file, batch, options);
    }
    if (!result.Imported()) engine::Log::Error("Add-on not imported -> " + platform::ShownOnTerminal(result.detail));
    std::lock_guard lock(mutex);
    results.push_back(std::move(result));
  }
  {
    // Set under the mutex so that WaitDone cannot miss the notification between testing done and
    // going to sleep. All results are stored by now, and Done() is already true when `finished`
    // runs.
    std::lock_guard lock(mutex);
    done = true;
  }
  ended.notify_all();
  if (finished) finished();
}

// Returns at once if the work has ended, and false if the bound passes first. True does not mean
// that `finished` has returned.
bool ImportWorker::WaitDone(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex);
  return ended.wait_for(lock, bound, [this] { return done.load(); });
}

ImportWorker::Progress ImportWorker::CurrentProgress() const {
  std::lock_guard lock(mutex);
  return progress;
}

// Moves the results out, so a second call gets an empty list.
std::vector<FileImportResult> ImportWorker::TakeResults() {
  std::lock_guard lock(mutex);
  return std::move(results);
}

}  // namespace app
