#pragma once
// Every place where a game data folder was found, for the user to pick one: the launchers' own
// folders, the custom data folder of each launcher profile, the folder the user chose, and the
// game's dedicated server (a folder with server.properties). The choice lives in the user
// settings file as `game.dataFolder`.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Settings.h"

namespace platform {

struct GameLocation {
  enum class Kind { Launcher, Profile, Chosen, DedicatedServer };
  Kind kind = Kind::Launcher;
  std::filesystem::path folder;  // a com.mojang folder, or the server's folder
  std::string label;             // the profile's name, else empty
  bool selected = false;         // the one in use
};

std::string_view GameLocationKindName(GameLocation::Kind kind);  // "launcher", "profile", "chosen", "server"

class GameLocations {
 public:
  // In the order they are looked for; folders that do not exist are left out, the chosen one
  // aside. No folder appears twice.
  static std::vector<GameLocation> Find(const engine::Settings& settings);
  // The profiles' custom data folders in $XDG_DATA_HOME/mcpelauncher/profiles/profiles.ini: each
  // section with dataDirCustom=true and a dataDir, as <dataDir>/games/com.mojang; (name, folder).
  static std::vector<std::pair<std::string, std::filesystem::path>> ProfileFolders(const std::filesystem::path& profilesIni);
  static std::filesystem::path ProfilesFile();
  // A folder with server.properties and behavior_packs/ or resource_packs/ or worlds/.
  static bool IsDedicatedServer(const std::filesystem::path& folder);
};

// The user's own settings, $XDG_CONFIG_HOME/modbay/settings.json: what the user picked on screen
// (the game folder, the file opener). Read over the packaged defaults and under --settings and --set.
class UserSettingsFile {
 public:
  static std::filesystem::path DefaultPath();
  // Merges the file into `settings` when it exists. A file that cannot be read is logged and
  // skipped (the application still starts with its defaults).
  static void LoadInto(engine::Settings& settings, const std::filesystem::path& file = DefaultPath());
  // Sets one key in the file (made with its folder when missing), written atomically; other keys
  // stay. Throws std::runtime_error naming the file when it cannot be read back or written.
  static void Store(const std::string& key, const nlohmann::json& value, const std::filesystem::path& file = DefaultPath());
};

}  // namespace platform
