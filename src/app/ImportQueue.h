#pragma once
// The window's side of importing add-on files, wherever they come from: the command line
// (`modbay FILE...`), another `modbay FILE` handed over to this window, files dropped onto the
// window, and the "Import a file…" action (the desktop's file chooser, or a typed path where there
// is none). Files that arrive together are one batch: they are imported on a worker thread while
// the window keeps drawing, a progress popup shows once an import takes longer than
// ProgressDelay, and one popup lists what became of every file and pack. A pack that reuses an
// installed pack's uuid is imported only after the user confirmed it.
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "screens/general/ImportProgress.h"
#include "services/catalogue/ImportWorker.h"
#include "engine/Routine.h"
#include "engine/RoutineJob.h"

namespace engine {
class Container;
class MainLoop;
}  // namespace engine

namespace platform {
class FileChooser;
}

namespace app {

class ImportPopupController;
class InstalledAddons;

class ImportQueue {
 public:
  static constexpr std::chrono::milliseconds ProgressDelay = ImportProgressDelay;

  // `container` gives the window manager and the popup once the scene is loaded; the versions an
  // update replaces are kept in `removalStore` (none when empty).
  ImportQueue(engine::MainLoop& loop, const engine::Container& container, InstalledAddons* installedAddons,
              std::filesystem::path removalStore = {});
  ~ImportQueue();
  ImportQueue(const ImportQueue&) = delete;
  ImportQueue& operator=(const ImportQueue&) = delete;

  // Main thread. The files are imported after those already waiting, once the mod list has been
  // shown (after the loading screen and a consent question).
  void Enqueue(std::vector<std::filesystem::path> files);
  // Main thread: the "Import a file…" action.
  void ChooseFiles();
  // Cancels the import under way (the importer leaves nothing behind), closes an open file
  // chooser and waits for both; nothing more is imported afterwards.
  void Shutdown();

  bool Importing() const { return worker != nullptr; }

 private:
  engine::Routine Run();
  engine::Routine ImportBatch(std::vector<std::filesystem::path> files, bool force, std::vector<FileImportResult>& results);
  engine::Routine AskForPath();
  void Start();
  ImportPopupController* Popup() const;
  bool ListSeen();

  engine::MainLoop& loop;
  const engine::Container& container;
  InstalledAddons* installedAddons;
  std::filesystem::path removalStore;
  std::deque<std::vector<std::filesystem::path>> waiting;
  bool pathWanted = false;
  bool shutDown = false;
  bool listSeen = false;
  std::unique_ptr<ImportWorker> worker;
  std::unique_ptr<platform::FileChooser> chooser;
  engine::RoutineJob job;
  // Posted work checks it, so nothing runs on a queue that is gone.
  std::shared_ptr<ImportQueue*> self = std::make_shared<ImportQueue*>(this);
};

}  // namespace app
