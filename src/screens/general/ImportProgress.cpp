/*
 * Hands the batch to an ImportWorker and polls it every 0.05 seconds until it is done or the
 * caller has reset it. A poll with the popup up refreshes its text and bar and passes on a cancel
 * press. The results are taken only if the worker is still there after the loop.
 */
#include "screens/general/ImportProgress.h"

#include <algorithm>

#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/MainLoopDispatcher.h"
#include "screens/general/ImportPopupController.h"
#include "services/catalogue/ImportResultsText.h"

namespace app {
namespace {

// Bytes decide the share of the current file, and its file count only when no byte total is known.
// With fileIndex 1 of 4 and 50 of 200 bytes done the result is (1 + 0.25) / 4 = 0.3125.
double Fraction(const ImportWorker::Progress& progress) {
  if (progress.fileCount == 0) return 0;
  double within = 0;
  if (progress.within.bytesTotal > 0) {
    within = static_cast<double>(progress.within.bytesDone) / static_cast<double>(progress.within.bytesTotal);
  } else if (progress.within.filesTotal > 0) {
    within = static_cast<double>(progress.within.filesDone) / static_cast<double>(progress.within.filesTotal);
  }
  return (static_cast<double>(progress.fileIndex) + std::clamp(within, 0.0, 1.0)) / static_cast<double>(progress.fileCount);
}

}  // namespace

engine::Routine ImportWithProgress(ImportWorker::Batch batch, ImportPopupController* popup, const engine::Localization& locales,
                                   std::unique_ptr<ImportWorker>& worker, std::vector<FileImportResult>& results) {
  // Must come before the batch is moved into the worker below.
  if (batch.gameFolder) platform::GameImporter::RemoveTemporaryFolders(*batch.gameFolder);
  // The worker only wakes a sleeping window: it holds nothing of the scene, which may go first.
  std::shared_ptr<void> outsideWork = engine::MainLoopDispatcher::BeginOutsideWork();
  worker = std::make_unique<ImportWorker>(std::move(batch), [outsideWork]() mutable {
    engine::MainLoopDispatcher::WakeHost();
    outsideWork.reset();
  });
  // Drops this coroutine's copy, so the callback's copy alone decides when the outside work ends.
  outsideWork.reset();
  const auto start = std::chrono::steady_clock::now();
  // After an answer the popup is still up: it shows the progress at once.
  bool progressShown = popup && popup->CurrentMode() == ImportPopupController::Mode::Waiting;
  while (worker && !worker->Done()) {
    if (!progressShown && std::chrono::steady_clock::now() - start >= ImportProgressDelay && popup) {
      progressShown = true;
      engine::Log::Info("Import progress shown");
    }
    if (progressShown) {
      ImportWorker::Progress now = worker->CurrentProgress();
      popup->ShowProgress(locales.GetString("import_progress_title"), DescribeImportProgress(now, locales), Fraction(now));
      // Cancelling does not leave the loop: polling goes on until the worker reports Done, and its
      // results are still taken.
      if (popup->CancelPressed()) worker->Cancel();
    }
    co_await engine::WaitSeconds{0.05};
  }
  // The caller reset the worker during a wait, so `results` stays untouched.
  if (!worker) co_return;
  results = worker->TakeResults();
  worker.reset();
}

}  // namespace app
