#include "services/library/GameLibraryService.h"

#include <system_error>

#include "engine/Log.h"
#include "platform/GameDataFolder.h"
#include "platform/PackManifest.h"

namespace app {

GameLibraryService::GameLibraryService(const engine::Settings& settings, std::filesystem::path privateDataFolder,
                                       std::string language, bool notifications)
    : settings(settings), privateDataFolder(std::move(privateDataFolder)), language(std::move(language)), notifications(notifications) {}

platform::GameLibrary* GameLibraryService::Library() {
  std::optional<std::filesystem::path> found = platform::GameDataFolder::Find(settings);
  std::error_code error;
  if (found && !std::filesystem::is_directory(*found, error)) found.reset();
  if (found != folder || (found && !library)) {
    folder = found;
    library.reset();
    if (folder) {
      library = std::make_unique<platform::GameLibrary>(*folder, privateDataFolder, language);
      library->Scan();
      Rewatch();
    }
  }
  return library.get();
}

void GameLibraryService::Rewatch() {
  if (!library) return;
  std::vector<std::filesystem::path> folders = {library->Folder()};
  for (platform::PackType type : {platform::PackType::Behavior, platform::PackType::Resource, platform::PackType::Skin}) {
    folders.push_back(library->Folder() / platform::PackFolderName(type));
  }
  folders.push_back(library->Folder() / (library->IsDedicatedServer() ? "worlds" : "minecraftWorlds"));
  for (const platform::LibraryWorld& world : library->Worlds()) folders.push_back(world.folder);
  // A pack rewritten in place (its manifest) shows in its own folder.
  for (const platform::LibraryPack& pack : library->Packs()) folders.push_back(pack.folder);
  if (!notifications) return;
  if (!watch.Watch(folders)) engine::Log::Info("Game folder changes are looked for every few seconds (no change notifications)");
  watchedGeneration = library->Generation();
}

void GameLibraryService::Refresh() {
  platform::GameLibrary* before = library.get();
  platform::GameLibrary* current = Library();
  bool changed = current != before;
  if (current) {
    current->Rescan();
    // Our own changes read the folder again themselves: what counts is what was announced.
    if (current->Generation() != announcedGeneration) changed = true;
    if (current->Generation() != watchedGeneration) Rewatch();
    announcedGeneration = current->Generation();
  }
  if (changed) OnChanged.Invoke();
}

void GameLibraryService::Update(double now, bool focusGained) {
  bool look = focusGained || (Watching() && watch.Changed());
  if (!Watching() && now - lastLook >= PollSeconds) look = true;
  if (!look) return;
  lastLook = now;
  Refresh();
}

void GameLibraryService::SetLanguage(const std::string& code) {
  if (code == language) return;
  language = code;
  if (library) {
    library.reset();
    folder.reset();
    Refresh();
  }
}

}  // namespace app
