#pragma once
// Puts the packs of an add-on package into the game's data folder (a com.mojang folder): behaviour
// packs into behavior_packs/, resource packs into resource_packs/, skin packs into skin_packs/.
//
// The package is checked whole first (AddonPackage). Then, holding the game folder's lock
// (GameFolderLock) until the last rename, the importer plans where each pack goes, unpacks every
// pack into a hidden temporary folder inside its packs folder (several threads), makes it durable
// (one syncfs of the game folder's file system), and only then renames each into place and syncs
// the packs folders. A pack folder under its real name is always complete. A failure removes every
// temporary folder and undoes the renames done; a crash can leave only such folders, which
// RemoveTemporaryFolders clears.
//
// A pack whose header uuid is installed replaces that folder (in one exchange) when it is the same
// version or newer, else the installed one is kept. A uuid installed as another kind of pack, or
// under a completely different name, is a conflict: that pack is refused unless `force`. A new pack
// takes its header name as its folder name, with " (2)", " (3)", ... when that name is taken.
// Never two folders under one uuid.
//
// The import is in GameImporter.cpp; reading the installed packs, folder names and the sweep in
// GameFolderPacks.cpp.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AddonPackage.h"
#include "platform/GameFolderLock.h"
#include "platform/ImportError.h"
#include "platform/PackManifest.h"

namespace platform {

struct ImportOptions {
  bool force = false;                                   // allow a uuid conflict (--force / a confirmation)
  const std::atomic<bool>* cancel = nullptr;            // set from any thread: stops soon, leaves nothing, throws Cancelled
  std::function<void(const ImportProgress&)> progress;  // from the importing threads, at most every ~50 ms, and once at the end
  std::chrono::milliseconds lockWait = GameFolderLock::DefaultWait;
};

struct ImportedPack {
  enum class Outcome { Added, Replaced, KeptNewer, Refused };
  PackManifest manifest;
  // The pack's folder; for KeptNewer the installed one; for Refused the installed one it conflicts with.
  std::filesystem::path destination;
  Outcome outcome = Outcome::Added;
  PackVersion installedVersion;  // for Replaced, KeptNewer and Refused
  // For Refused: why (UuidConflict) and a text naming both packs.
  ImportFailure refusal = ImportFailure::UuidConflict;
  std::string reason;
};

struct ImportReport {
  std::string package;
  std::vector<ImportedPack> packs;
  // False when a pack was not written: a newer version is installed, or it was refused.
  bool AllImported() const;
  bool AnyRefused() const;
};

struct InstalledPack {
  PackManifest manifest;
  std::filesystem::path folder;
};

// `text` with its control characters (C0, DEL, C1) written as escapes, for a terminal or a log.
std::string ShownOnTerminal(std::string_view text);

class GameImporter {
 public:
  // Temporary folders are "<prefix><pid>-<6 letters or digits>": the pid tells a running import's
  // folder from one left by a crash.
  static constexpr std::string_view TemporaryPrefix = ".modbay-import-";

  // `language`: the interface language, for localised pack names ("en", "es", "pt-BR", "ru").
  explicit GameImporter(std::filesystem::path gameDataFolder, PackageLimits limits = {}, std::string language = "en");

  // Throws ImportError only (memory exhaustion and anything unexpected as Unexpected); nothing new
  // is left in the game folder then.
  ImportReport Import(const std::filesystem::path& package, const ImportOptions& options = {}) const;
  // The same for a package already open; takes the lock itself.
  ImportReport Import(AddonPackage& package, const ImportOptions& options = {}) const;

  // The packs in the game folder, read from their manifests (names resolved from their .lang
  // files); folders without a readable manifest are skipped with a warning. Hidden folders and
  // symlinks are never looked into; a manifest that is not a regular file is never opened.
  std::vector<InstalledPack> InstalledPacks(PackType type) const;
  std::vector<InstalledPack> InstalledPacks() const;

  const std::filesystem::path& Folder() const { return gameDataFolder; }

  // Called under the lock for each installed pack an import replaced, once the new packs are in
  // place: `oldFolder` (a temporary name) holds the old version, `originalFolder` is where it was.
  // It may move `oldFolder` away to keep it; whatever is left there is removed afterwards. An
  // exception from it is logged and does not fail the import. Unset: old versions are removed.
  using ReplacedPackKeeper = std::function<void(const std::filesystem::path& oldFolder,
                                                const std::filesystem::path& originalFolder, const PackManifest& oldManifest)>;
  void KeepReplacedPacks(ReplacedPackKeeper keeper) { replacedPackKeeper = std::move(keeper); }

  // Removes the temporary folders an interrupted import left in the packs folders: only names of
  // exactly the importer's form, only real folders, never through a symlink, never one of a
  // running process. Returns how many were removed.
  static std::size_t RemoveTemporaryFolders(const std::filesystem::path& gameDataFolder);
  // Whether `name` has exactly the form of the importer's temporary folders.
  static bool IsTemporaryName(std::string_view name);

  // A header name made into a folder name: Unicode letters and digits stay; '/', NUL, control
  // characters, the game's colour codes ("§a"), invalid UTF-8 and leading dots go. At most 80
  // bytes, cut between characters. Never empty.
  static std::string FolderNameFor(std::string_view headerName);

 private:
  ImportReport ImportLocked(AddonPackage& package, const ImportOptions& options) const;
  std::filesystem::path PacksFolder(PackType type) const;
  std::filesystem::path gameDataFolder;
  PackageLimits limits;
  std::string language;
  ReplacedPackKeeper replacedPackKeeper;
};

}  // namespace platform
