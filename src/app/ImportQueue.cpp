/*
 * Collects batches of add-on files and imports them one after another in a single routine on the
 * main loop. Enqueue adds a batch, ChooseFiles gets one from the user, and both lead to Start. Run
 * then waits for the mod list, has ImportBatch import a batch, asks about uuid conflicts and shows
 * the results before it takes the next. The members have no locks, so the chooser's answer comes
 * back to the main thread through the dispatcher.
 */
#include "app/ImportQueue.h"

#include <algorithm>

#include "services/catalogue/ImportResultsText.h"
#include "engine/Container.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/SceneObject.h"
#include "services/catalogue/InstalledAddons.h"
#include "platform/FileChooser.h"
#include "platform/GameDataFolder.h"
#include "platform/Paths.h"
#include "framework/BaseScreenController.h"
#include "framework/WindowsManager.h"
#include "framework/WindowsManagerView.h"
#include "screens/general/ImportPopupController.h"
#include "screens/general/ImportProgress.h"

namespace app {
namespace {

bool Shown(const BaseScreenController* screen) { return screen && screen->Object().ActiveInHierarchy(); }

// A file without a report was refused as a whole and shows only the detail. Otherwise each pack
// adds a piece: a.zip with a new pack Foo whose version prints as 1.2.0 gives "a.zip: added Foo
// 1.2.0;".
std::string LogLine(const FileImportResult& result) {
  std::string line = result.file.filename().string() + ":";
  if (!result.report) return line + " refused (" + result.detail + ")";
  for (const platform::ImportedPack& pack : result.report->packs) {
    const char* what = pack.outcome == platform::ImportedPack::Outcome::Added      ? " added "
                       : pack.outcome == platform::ImportedPack::Outcome::Replaced ? " replaced "
                       : pack.outcome == platform::ImportedPack::Outcome::Refused  ? " refused "
                                                                                   : " kept newer ";
    line += what + pack.manifest.name + " " + pack.manifest.version.ToString() + ";";
  }
  return line;
}

}  // namespace

ImportQueue::ImportQueue(engine::MainLoop& loop, const engine::Container& container, InstalledAddons* installedAddons,
                         std::filesystem::path removalStore)
    : loop(loop), container(container), installedAddons(installedAddons), removalStore(std::move(removalStore)) {}

ImportQueue::~ImportQueue() { Shutdown(); }

// Does its work once, as the destructor calls it again after an explicit call. `shutDown` is set
// first so that Enqueue, ChooseFiles and Start turn down new work, and clearing `*self` makes an
// answer that is already posted return without touching the queue.
void ImportQueue::Shutdown() {
  if (shutDown) return;
  shutDown = true;
  *self = nullptr;
  if (worker) {
    worker->Cancel();
    worker.reset();
    engine::Log::Info("Import cancelled at shutdown");
  }
  chooser.reset();
  job.Kill();
}

void ImportQueue::Enqueue(std::vector<std::filesystem::path> files) {
  // An empty list, as from a chooser closed without a pick, stops here; as a batch it would end in
  // a results popup with nothing to list.
  if (shutDown || files.empty()) return;
  engine::Log::Info("Files to import -> " + std::to_string(files.size()));
  waiting.push_back(std::move(files));
  Start();
}

void ImportQueue::ChooseFiles() {
  if (shutDown) return;
  if (!chooser) chooser = std::make_unique<platform::FileChooser>(loop.Config());
  engine::MainLoopDispatcher* dispatcher = engine::MainLoopDispatcher::Instance();
  // The answer may arrive after the queue is destroyed, so the callback holds this weak pointer
  // and not `this`. It is locked only inside the posted work.
  std::weak_ptr<ImportQueue*> alive = self;
  // On the simulated clock the frames wait for the dialog's answer, so a headless run repeats.
  std::shared_ptr<void> outsideWork = engine::MainLoopDispatcher::BeginOutsideWork();
  const bool started = chooser->Choose(loop.Locales().GetString("import_chooser_title"),
                                       [dispatcher, alive, outsideWork](platform::ChosenFiles chosen) mutable {
    if (!dispatcher) return;
    dispatcher->Post([alive, chosen = std::move(chosen)]() mutable {
      std::shared_ptr<ImportQueue*> queue = alive.lock();
      if (!queue || !*queue) return;
      if (!chosen.shown) {
        engine::Log::Info("No file chooser on this desktop -> asking for a path");
        (*queue)->pathWanted = true;
        (*queue)->Start();
      } else {
        engine::Log::Info("File chooser (" + chosen.via + ") -> " + std::to_string(chosen.files.size()) + " files");
        (*queue)->Enqueue(std::move(chosen.files));
      }
    });
    // Let go only after the post, so the answer is already queued when the simulated frames go on.
    outsideWork.reset();
  });
  if (!started) engine::Log::Info("The file chooser is open already");
}

void ImportQueue::Start() {
  // A running routine needs no second one: its loop looks at `pathWanted` and `waiting` again
  // after each batch. Two routines would compete for the same popup.
  if (shutDown || job.Running()) return;
  job = engine::RoutineJob::Make(Run());
  job.Start();
}

ImportPopupController* ImportQueue::Popup() const {
  std::vector<ImportPopupController*> found = loop.GetScene().FindAll<ImportPopupController>();
  return found.empty() ? nullptr : found.front();
}

bool ImportQueue::ListSeen() {
  // Once seen, the list counts as seen for good, so later imports start from whatever screen is
  // open.
  if (!listSeen) {
    auto* windows = container.TryResolve<WindowsManager>();
    listSeen = windows && windows->View() && Shown(windows->View()->ModSelectionScreenController());
  }
  return listSeen;
}

engine::Routine ImportQueue::Run() {
  // The popups come over the mod list, never under the loading screen or the consent question.
  while (!ListSeen()) co_await engine::WaitNextFrame{};
  ImportPopupController* popup = Popup();
  if (!popup) {
    engine::Log::Error("No import popup in the layout: the add-on files are not imported");
    waiting.clear();
    co_return;
  }
  const engine::Localization& locales = loop.Locales();
  for (;;) {
    // A wanted path goes before the waiting batches. The flag is cleared before the question, so a
    // request made while the popup is open survives for the next round.
    if (pathWanted) {
      pathWanted = false;
      co_await AskForPath();
    }
    if (waiting.empty()) break;
    // Moved out before the import suspends, because Enqueue may add to `waiting` in the meantime.
    std::vector<std::filesystem::path> files = std::move(waiting.front());
    waiting.pop_front();

    std::vector<FileImportResult> results;
    co_await ImportBatch(files, false, results);
    for (FileImportResult& result : results) {
      if (!result.HasUuidConflict() || shutDown) continue;
      popup->Ask(locales.GetString("import_conflict_title"), DescribeConflict(result, locales), "import_anyway", "import_skip");
      while (!popup->Answer()) co_await engine::WaitNextFrame{};
      // A skipped conflict keeps its first result, so the final list still reports it.
      if (!*popup->Answer()) continue;
      engine::Log::Info("Uuid conflict confirmed -> " + result.file.filename().string());
      std::vector<FileImportResult> again;
      std::vector<std::filesystem::path> one(1, result.file);
      co_await ImportBatch(std::move(one), true, again);
      // The forced result takes the place of the first, so the file is listed once. If the second
      // run returned nothing, the first result stays.
      if (!again.empty()) result = std::move(again.front());
    }
    // Comes after the confirmed conflicts, so one refresh covers the whole batch.
    if (installedAddons && std::any_of(results.begin(), results.end(), [](const FileImportResult& r) { return r.Imported(); })) {
      installedAddons->Refresh();
    }
    // Names come from the packages: control characters in them never reach a terminal.
    for (const FileImportResult& result : results) engine::Log::Info("Import result -> " + platform::ShownOnTerminal(LogLine(result)));
    popup->ShowResults(locales.GetString(results.size() == 1 ? "import_result_title" : "import_results_title"),
                       DescribeImportResults(results, locales));
    co_await engine::WaitNextFrame{};
    while (popup->CurrentMode() == ImportPopupController::Mode::Results) co_await engine::WaitNextFrame{};
  }
}

engine::Routine ImportQueue::AskForPath() {
  ImportPopupController* popup = Popup();
  if (!popup) co_return;
  const engine::Localization& locales = loop.Locales();
  popup->AskPath(locales.GetString("import_path_title"), locales.GetString("import_path_hint"));
  while (!popup->Answer()) co_await engine::WaitNextFrame{};
  if (*popup->Answer() && !popup->TypedPath().empty()) {
    // Goes in front of the batches already waiting, so Run takes it next. The popup stays open for
    // the import to take over; only a declined or empty answer closes it.
    waiting.push_front({platform::Paths::ExpandUserPath(popup->TypedPath())});
  } else {
    popup->Close();
  }
}

// `files` is taken by value because the routine outlives the call expression. `results` refers to
// a local of Run, which stays alive while Run awaits this routine.
engine::Routine ImportQueue::ImportBatch(std::vector<std::filesystem::path> files, bool force,
                                         std::vector<FileImportResult>& results) {
  ImportWorker::Batch batch;
  batch.files = std::move(files);
  batch.gameFolder = platform::GameDataFolder::Find(loop.Config());
  batch.limits = platform::PackageLimits::FromSettings(loop.Config());
  batch.force = force;
  batch.removalStore = removalStore;
  // What comes next (a question or the results) takes the progress popup over in place.
  co_await ImportWithProgress(std::move(batch), Popup(), loop.Locales(), worker, results);
}

}  // namespace app
