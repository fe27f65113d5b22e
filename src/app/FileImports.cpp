/*
 * Imports add-on files into the game in two ways: a command that prints the outcome of each pack
 * and returns an exit code, and a coroutine that shows one message per file in the window. Both
 * find the game data folder, build an importer with limits from the settings, and keep replaced
 * packs only when a removal store is given. A file that fails is reported and the next one is
 * still tried, except after a cancelled command.
 */
#include "app/FileImports.h"

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "framework/BaseScreenController.h"
#include "framework/WindowsManager.h"
#include "framework/WindowsManagerView.h"
#include "platform/AddonPackage.h"
#include "platform/GameDataFolder.h"
#include "platform/GameImporter.h"
#include "platform/ImportError.h"
#include "platform/PackRemovals.h"
#include "services/catalogue/InstalledAddons.h"

namespace app {
namespace {

using platform::ShownOnTerminal;

std::string Describe(const platform::ImportedPack& pack) {
  return ShownOnTerminal(pack.manifest.name) + " " + ShownOnTerminal(pack.manifest.version.ToString()) + " " +
         std::string(platform::PackTypeName(pack.manifest.type)) + " " + ShownOnTerminal(pack.destination.string());
}

// A screen that does not exist yet counts as not shown.
bool Shown(const BaseScreenController* screen) { return screen && screen->Object().ActiveInHierarchy(); }

}  // namespace

int RunImportCommand(const std::vector<std::filesystem::path>& files, const engine::Settings& settings,
                     std::ostream& out, std::ostream& err, const ImportCommandOptions& command) {
  std::optional<std::filesystem::path> game = platform::GameDataFolder::Find(settings);
  if (!game) {
    err << "modbay: no game data folder found: start the game once through its launcher, or set "
        << platform::GameDataFolderKey << "\n";
    return ImportNoGameFolderCode;
  }
  // Runs once, before the first import, so it cannot touch anything this run's imports create.
  platform::GameImporter::RemoveTemporaryFolders(*game);
  platform::GameImporter importer(*game, platform::PackageLimits::FromSettings(settings));
  if (!command.removalStore.empty()) importer.KeepReplacedPacks(platform::PackRemovals::Keeper(command.removalStore));
  platform::ImportOptions options;
  options.force = command.force;
  options.cancel = command.cancel;
  // Only ever changed to refused, never back: if the first of two files is refused and the second
  // goes in, the result is still ImportRefusedCode.
  int code = ImportAllDoneCode;
  for (const std::filesystem::path& file : files) {
    const std::string shownFile = ShownOnTerminal(file.string());
    try {
      platform::ImportReport report = importer.Import(file, options);
      for (const platform::ImportedPack& pack : report.packs) {
        using Outcome = platform::ImportedPack::Outcome;
        // A refused pack does not throw; it is one entry of the report, so other packs of the same
        // file can still be listed as imported.
        if (pack.outcome == Outcome::KeptNewer) {
          err << "refused: " << shownFile << ": " << ShownOnTerminal(pack.manifest.name) << " "
              << ShownOnTerminal(pack.manifest.version.ToString()) << ": version "
              << ShownOnTerminal(pack.installedVersion.ToString()) << " is installed, kept at "
              << ShownOnTerminal(pack.destination.string()) << "\n";
          code = ImportRefusedCode;
        } else if (pack.outcome == Outcome::Refused) {
          err << "refused: " << shownFile << ": " << ShownOnTerminal(pack.manifest.name) << ": "
              << platform::ImportFailureName(pack.refusal) << ": " << ShownOnTerminal(pack.reason)
              << " (--force imports it anyway)\n";
          code = ImportRefusedCode;
        } else {
          out << (pack.outcome == Outcome::Replaced ? "replaced: " : "imported: ") << Describe(pack) << "\n";
        }
      }
    } catch (const platform::ImportError& error) {
      // The reason names the file by its name; the line names it as given.
      std::string reason = error.what();
      // For /tmp/a.mcpack and the reason "a.mcpack: bad", the prefix is cut and the line reads
      // "refused: /tmp/a.mcpack: bad".
      const std::string name = file.filename().string() + ": ";
      if (reason.rfind(name, 0) == 0) reason.erase(0, name.size());
      err << "refused: " << shownFile << ": " << ShownOnTerminal(reason) << "\n";
      code = ImportRefusedCode;
      // The cancelled file is reported as refused too; the files after it are not tried.
      if (error.Failure() == platform::ImportFailure::Cancelled) break;
    }
  }
  return code;
}

// Takes the files and the store path by value because the coroutine outlives the call; settings,
// the windows manager and a non-null installedAddons must outlive the coroutine.
engine::Routine ImportFilesJob(std::vector<std::filesystem::path> files, const engine::Settings& settings,
                               WindowsManager& windowsManager, InstalledAddons* installedAddons,
                               std::filesystem::path removalStore) {
  // The view may not exist in the first frames, so both it and the screen are polled once per
  // frame.
  while (!windowsManager.View() || !Shown(windowsManager.View()->ModSelectionScreenController())) {
    co_await engine::WaitNextFrame{};
  }
  for (const std::filesystem::path& file : files) {
    std::string key;
    try {
      std::optional<std::filesystem::path> game = platform::GameDataFolder::Find(settings);
      // Thrown so that a missing folder takes the same path as a failed import: logged, then shown
      // as a message.
      if (!game) throw platform::ImportError(platform::ImportFailure::NoGameFolder, "no game data folder found");
      platform::GameImporter importer(*game, platform::PackageLimits::FromSettings(settings));
      if (!removalStore.empty()) importer.KeepReplacedPacks(platform::PackRemovals::Keeper(removalStore));
      key = ImportResultKey(importer.Import(file));
      // Reached only when Import did not throw, so a failed file causes no refresh.
      if (installedAddons) installedAddons->Refresh();
    } catch (const platform::ImportError& error) {
      engine::Log::Error("Add-on not imported -> " + std::string(error.what()));
      key = ImportFailureKey(error.Failure());
    }
    // Stands after the handler, since C++ forbids co_await inside a catch block; key is set on
    // both paths.
    windowsManager.ShowUniversalMessage(key);
    // Gives the message one frame before it is polled; the loop below then holds back the next
    // file until it closes.
    co_await engine::WaitNextFrame{};
    while (Shown(windowsManager.View()->UniversalMessageController())) co_await engine::WaitNextFrame{};
  }
}

}  // namespace app
