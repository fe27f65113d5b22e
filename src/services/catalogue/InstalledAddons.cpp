/*
 * Answers whether a packaged add-on is present in the game by comparing two lists of pack
 * manifests. PackagedPacks fills a cache per file name that is kept for the object's lifetime, and
 * GamePacks fills one list of installed packs on first use. A change in the library, or Refresh
 * without one, drops the installed list and then raises OnChanged, and the next question reads it
 * again. The caches have no lock, so calls must not overlap between threads.
 */
#include "services/catalogue/InstalledAddons.h"

#include <algorithm>

#include "engine/Log.h"
#include "platform/AddonPackage.h"
#include "platform/GameDataFolder.h"
#include "platform/ImportError.h"
#include "services/library/GameLibraryService.h"

namespace app {

std::string ImportResultKey(const platform::ImportReport& report) {
  return report.AllImported() ? "import_done" : "import_newer_installed";
}

std::string ImportFailureKey(platform::ImportFailure failure) {
  return "import_" + std::string(platform::ImportFailureName(failure));
}

InstalledAddons::InstalledAddons(std::filesystem::path packagedAddonsFolder, const engine::Settings& settings,
                                 GameLibraryService* library)
    : packagedAddonsFolder(std::move(packagedAddonsFolder)), settings(settings), library(library) {
  if (library) {
    // The cached list is dropped before OnChanged is raised, so a listener that calls IsInstalled
    // at once gets the new state.
    libraryToken = library->OnChanged.AddListener([this] {
      game.reset();
      OnChanged.Invoke();
    });
  }
}

// The listener captures this object, so it has to be removed here, and the library must outlive
// this object.
InstalledAddons::~InstalledAddons() {
  if (library && libraryToken != 0) library->OnChanged.RemoveListener(libraryToken);
}

std::optional<platform::PackVersion> InstalledAddons::PackagedVersion(const std::string& fileName, const std::string& uuid) {
  for (const platform::PackManifest& pack : PackagedPacks(fileName)) {
    if (pack.uuid == uuid) return pack.version;
  }
  return std::nullopt;
}

std::vector<std::string> InstalledAddons::PackUuids(const std::string& fileName) {
  std::vector<std::string> uuids;
  for (const platform::PackManifest& pack : PackagedPacks(fileName)) uuids.push_back(pack.uuid);
  return uuids;
}

// An unreadable file is cached as an empty list, so it is opened and warned about once, not on
// each question. The returned reference stays valid when other files are added, because map
// insertions do not move existing elements.
const std::vector<platform::PackManifest>& InstalledAddons::PackagedPacks(const std::string& fileName) {
  auto found = packaged.find(fileName);
  if (found != packaged.end()) return found->second;
  std::vector<platform::PackManifest> manifests;
  try {
    platform::AddonPackage package = platform::AddonPackage::Open(packagedAddonsFolder / fileName);
    for (const platform::AddonPackage::Pack& pack : package.Packs()) manifests.push_back(pack.manifest);
  } catch (const platform::ImportError& error) {
    engine::Log::Warning("Packaged add-on cannot be read -> " + std::string(error.what()));
  }
  return packaged.emplace(fileName, std::move(manifests)).first->second;
}

const std::vector<platform::InstalledPack>& InstalledAddons::GamePacks() {
  if (!game && library) {
    // Filled in even when the library has nothing loaded: the list then stays empty until the
    // library's change signal clears it.
    game.emplace();
    if (platform::GameLibrary* current = library->Library()) {
      for (const platform::LibraryPack& pack : current->Packs()) {
        // Packs that belong to a world are passed over, so a copy inside a world does not make an
        // add-on count as installed.
        if (!pack.inWorld.empty()) continue;
        platform::PackManifest manifest;
        manifest.name = pack.name;
        manifest.uuid = pack.uuid;
        manifest.version = pack.version;
        manifest.type = pack.type;
        game->push_back({manifest, pack.folder});
      }
    }
  }
  // Reached without a library. A missing game folder is remembered as an empty list too, and is
  // looked for again after Refresh. The reference returned below is valid until the list is next
  // dropped.
  if (!game) {
    std::optional<std::filesystem::path> folder = platform::GameDataFolder::Find(settings);
    game = folder ? platform::GameImporter(*folder).InstalledPacks() : std::vector<platform::InstalledPack>{};
  }
  return *game;
}

bool InstalledAddons::IsInstalled(const std::string& fileName) {
  const std::vector<platform::PackManifest>& packs = PackagedPacks(fileName);
  // all_of is true for an empty list, so without this test an unreadable file would count as
  // installed.
  if (packs.empty()) return false;
  const std::vector<platform::InstalledPack>& installed = GamePacks();
  return std::all_of(packs.begin(), packs.end(), [&](const platform::PackManifest& pack) {
    return std::any_of(installed.begin(), installed.end(), [&](const platform::InstalledPack& there) {
      // Uuid and type must both match, and the version may be newer: a packaged 1.2.0 is met by an
      // installed 1.3.0 but not by 1.1.0.
      return there.manifest.uuid == pack.uuid && there.manifest.type == pack.type && there.manifest.version >= pack.version;
    });
  });
}

void InstalledAddons::Refresh() {
  if (library) {
    library->Refresh();  // raises OnChanged through the listener when something changed
    return;
  }
  // Without a library nothing compares the old and new packs, so OnChanged is raised even if they
  // are the same.
  game.reset();
  OnChanged.Invoke();
}

}  // namespace app
