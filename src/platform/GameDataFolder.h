#pragma once
// Where the desktop game keeps its data: one definition for game detection and the importer.
// Bedrock launchers keep it under a launcher data folder as games/com.mojang; the setting
// `game.dataFolder` (a com.mojang folder) overrides the search.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Settings.h"

namespace platform {

inline constexpr std::string_view GameDataFolderKey = "game.dataFolder";

class GameDataFolder {
 public:
  // The launchers' data folders in the order they are looked for, under the current $HOME and
  // $XDG_DATA_HOME: the native launcher's, then the Flatpak's.
  static std::vector<std::filesystem::path> LauncherDataFolders();
  // The first launcher data folder that exists, if any.
  static std::optional<std::filesystem::path> FindLauncherDataFolder();
  // `game.dataFolder` when set, else <first launcher data folder that exists>/games/com.mojang,
  // else the first launcher profile's custom data folder that exists (see GameLocations).
  // The com.mojang folder itself need not exist yet.
  static std::optional<std::filesystem::path> Find(const engine::Settings& settings);
};

}  // namespace platform
