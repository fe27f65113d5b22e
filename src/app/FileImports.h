#pragma once
// Add-on files given on the command line: `modbay --import FILE...` puts them into the game
// without a window; `modbay FILE...` does it inside the running application, one result popup per
// file.
#include <atomic>
#include <filesystem>
#include <ostream>
#include <vector>

#include "engine/Routine.h"
#include "engine/Settings.h"

namespace app {

class InstalledAddons;
class WindowsManager;

// Exit codes of `--import`.
inline constexpr int ImportAllDoneCode = 0;
inline constexpr int ImportNoGameFolderCode = 4;
inline constexpr int ImportRefusedCode = 5;

struct ImportCommandOptions {
  bool force = false;                         // --force: import packs whose uuid conflicts with an installed one
  const std::atomic<bool>* cancel = nullptr;  // set by SIGINT/SIGTERM: the import stops and leaves nothing
  std::filesystem::path removalStore;          // where replaced versions are kept (PackRemovals); empty: not kept
};

// One line per pack on `out` (what, name, version, type, destination), one per refusal on `err`;
// names are shown with their control characters escaped. 0 when every pack went in, 5 when any file
// or pack was refused (or the run was stopped), 4 when no game data folder was found (nothing is
// tried then).
int RunImportCommand(const std::vector<std::filesystem::path>& files, const engine::Settings& settings,
                     std::ostream& out, std::ostream& err, const ImportCommandOptions& command = {});

// Waits until the mod list is shown (after the loading screen and a consent question), then
// imports each file and shows its result popup, the next one after the user closed it.
engine::Routine ImportFilesJob(std::vector<std::filesystem::path> files, const engine::Settings& settings,
                               WindowsManager& windowsManager, InstalledAddons* installedAddons,
                               std::filesystem::path removalStore = {});

}  // namespace app
