/*
 * Finds the com.mojang folder by trying sources in order: the setting, a launcher's data folder,
 * then the folders of launcher profiles. A source is looked at only when those before it gave
 * nothing, and no folder is created here.
 */
#include "platform/GameDataFolder.h"

#include <system_error>

#include "platform/GameLocations.h"
#include "platform/Paths.h"

namespace platform {

std::vector<std::filesystem::path> GameDataFolder::LauncherDataFolders() {
  std::filesystem::path home = Paths::HomeFolder();
  std::vector<std::filesystem::path> folders = {
      Paths::DataHomeFolder() / "mcpelauncher",
      home / ".local/share/mcpelauncher",
      home / ".var/app/io.mrarm.mcpelauncher/data/mcpelauncher",
  };
  // When the data home is ~/.local/share, the first two entries name the same folder, which need
  // be tried only once.
  if (folders[0] == folders[1]) folders.erase(folders.begin());
  return folders;
}

std::optional<std::filesystem::path> GameDataFolder::FindLauncherDataFolder() {
  for (const std::filesystem::path& folder : LauncherDataFolders()) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return folder;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> GameDataFolder::Find(const engine::Settings& settings) {
  std::string configured = settings.GetString(std::string(GameDataFolderKey));
  // The configured folder is not checked for existence: a path that leads nowhere is returned as
  // it is, without falling back to the search.
  if (!configured.empty()) return Paths::ExpandUserPath(configured);
  if (auto launcher = FindLauncherDataFolder()) return *launcher / "games" / "com.mojang";
  // A launcher profile may keep its data elsewhere.
  for (const auto& [name, folder] : GameLocations::ProfileFolders(GameLocations::ProfilesFile())) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return folder;
  }
  return std::nullopt;
}

}  // namespace platform
