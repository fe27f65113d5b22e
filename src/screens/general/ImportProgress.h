#pragma once
// Runs an import batch on a worker thread while the window keeps drawing, and shows its progress in
// the import popup once it takes longer than ProgressDelay (its button cancels). On the simulated
// clock the frame waits for the import instead, so a headless run repeats exactly; in a window the
// worker wakes the loop when it is done.
#include <chrono>
#include <memory>
#include <vector>

#include "engine/Routine.h"
#include "services/catalogue/ImportWorker.h"

namespace engine {
class Localization;
}

namespace app {

class ImportPopupController;

inline constexpr std::chrono::milliseconds ImportProgressDelay{300};

// `worker` holds the running worker until the results are in (the caller may cancel it, or reset
// it to cancel and wait); `results` gets one result per file. Without a popup nothing is shown.
// When progress was shown the popup is left showing it: whatever comes next takes it over.
engine::Routine ImportWithProgress(ImportWorker::Batch batch, ImportPopupController* popup, const engine::Localization& locales,
                                   std::unique_ptr<ImportWorker>& worker, std::vector<FileImportResult>& results);

}  // namespace app
