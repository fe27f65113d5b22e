#pragma once
// Which catalogue add-ons are in the game: every pack of the packaged file is in the game's data
// folder at the packaged version or newer. The packaged manifests are read once per file, the
// game's packs once and again after each Refresh (an import changed them), never per frame. Screens
// ask when they are bound to a mod and listen to OnChanged.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Settings.h"
#include "engine/Signal.h"
#include "platform/GameImporter.h"
#include "platform/ImportError.h"

namespace app {

// The message after an import: "import_done", or "import_newer_installed" when a newer version was
// kept; and the message for a refusal, "import_<reason>".
std::string ImportResultKey(const platform::ImportReport& report);
std::string ImportFailureKey(platform::ImportFailure failure);

class GameLibraryService;

class InstalledAddons {
 public:
  // With `library`, the game's packs are the library's (kept current by it); without, they are
  // read from the game folder on first use and after each Refresh.
  InstalledAddons(std::filesystem::path packagedAddonsFolder, const engine::Settings& settings,
                  GameLibraryService* library = nullptr);
  ~InstalledAddons();
  InstalledAddons(const InstalledAddons&) = delete;
  InstalledAddons& operator=(const InstalledAddons&) = delete;

  // False for a file that cannot be read as an add-on, and when no game data folder is found.
  bool IsInstalled(const std::string& fileName);
  // Reads the game's packs again and raises OnChanged (with a library: when they changed).
  void Refresh();
  // The uuids of the packs of a packaged add-on file (empty when it cannot be read).
  std::vector<std::string> PackUuids(const std::string& fileName);
  // The version of pack `uuid` in that packaged file, if it has that pack.
  std::optional<platform::PackVersion> PackagedVersion(const std::string& fileName, const std::string& uuid);

  engine::Signal<> OnChanged;

 private:
  const std::vector<platform::PackManifest>& PackagedPacks(const std::string& fileName);
  const std::vector<platform::InstalledPack>& GamePacks();

  std::filesystem::path packagedAddonsFolder;
  const engine::Settings& settings;
  std::map<std::string, std::vector<platform::PackManifest>> packaged;
  std::optional<std::vector<platform::InstalledPack>> game;
  GameLibraryService* library = nullptr;
  engine::ListenerToken libraryToken = 0;
};

}  // namespace app
