/*
 * Turns the fileOpener setting into either an import or a started program. Open makes the path
 * absolute, then asks ImportTargetNow, which builds on ImportFolder, whether there is a game
 * folder; if so the importer takes the file, else a child process does. The setting is read on
 * each call, so a changed value counts from the next Open.
 */
#include "platform/FileOpener.h"

#include <system_error>

#include "engine/Log.h"
#include "platform/GameDataFolder.h"
#include "platform/ImportError.h"
#include "platform/PackRemovals.h"

namespace platform {

std::optional<std::filesystem::path> FileOpener::ImportFolder() const {
  std::string mode = ProgramSetting(settings, FileOpenerKey, AutoMode);
  if (mode != AutoMode && mode != ImportMode) return std::nullopt;
  return GameDataFolder::Find(settings);
}

std::optional<ImportTarget> FileOpener::ImportTargetNow() const {
  std::optional<std::filesystem::path> game = ImportFolder();
  if (!game) return std::nullopt;
  return ImportTarget{*game, PackageLimits::FromSettings(settings), removalStore};
}

OpenResult FileOpener::Open(const std::filesystem::path& file) const {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(file, error);
  if (error || !std::filesystem::exists(absolute, error)) {
    engine::Log::Error("Cannot open a file that does not exist -> " + file.string());
    return {};
  }
  absolute = absolute.lexically_normal();
  std::string mode = ProgramSetting(settings, FileOpenerKey, AutoMode);
  if (mode == AutoMode || mode == ImportMode) {
    if (std::optional<ImportTarget> target = ImportTargetNow()) {
      GameImporter importer(target->gameFolder, target->limits);
      // With an empty store the importer gets no keeper, and ImportLocked deletes replaced packs
      // outright.
      if (!target->removalStore.empty()) importer.KeepReplacedPacks(PackRemovals::Keeper(target->removalStore));
      GameImporter::RemoveTemporaryFolders(target->gameFolder);
      return {{}, importer.Import(absolute)};
    }
    if (mode == ImportMode) {
      throw ImportError(ImportFailure::NoGameFolder, "no game data folder found (set " + std::string(GameDataFolderKey) + ")");
    }
    // Auto mode alone gets here, as import mode has thrown; a custom program skips the whole block
    // and keeps its own name.
    mode = DefaultProgram;
  }
  return {ChildProcess::Spawn({mode, absolute.string()}), std::nullopt};
}

}  // namespace platform
