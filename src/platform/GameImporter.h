#pragma once
// Puts the packs of an add-on package into the game's data folder (a com.mojang folder): behaviour
// packs into behavior_packs/, resource packs into resource_packs/, skin packs into skin_packs/.
//
// The package is checked whole first (AddonPackage). Each pack is unpacked into a hidden temporary
// folder inside its packs folder and renamed into place only when every pack of the package has
// been unpacked, so a pack folder under its real name is always complete. A failure removes every
// temporary folder; a crash can leave only such folders, which RemoveTemporaryFolders clears.
//
// A pack whose header uuid is already installed replaces that folder when it is the same version or
// newer, else the installed one is kept. A new pack takes its header name as its folder name, with
// " (2)", " (3)", ... when a folder of that name holds something else.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AddonPackage.h"
#include "platform/PackManifest.h"

namespace platform {

struct ImportedPack {
  enum class Outcome { Added, Replaced, KeptNewer };
  PackManifest manifest;
  std::filesystem::path destination;  // the pack's folder; for KeptNewer the installed one
  Outcome outcome = Outcome::Added;
  PackVersion installedVersion;  // for Replaced and KeptNewer
};

struct ImportReport {
  std::string package;
  std::vector<ImportedPack> packs;
  // False when a pack was not written because a newer version is installed.
  bool AllImported() const;
};

struct InstalledPack {
  PackManifest manifest;
  std::filesystem::path folder;
};

class GameImporter {
 public:
  // Temporary folders are "<prefix><pid>-XXXXXX": the pid tells a running import's folder from one
  // left by a crash.
  static constexpr std::string_view TemporaryPrefix = ".modbay-import-";

  explicit GameImporter(std::filesystem::path gameDataFolder, PackageLimits limits = {});

  // Throws ImportError; nothing new is left in the game folder then.
  ImportReport Import(const std::filesystem::path& package) const;
  ImportReport Import(AddonPackage& package) const;

  // The packs in the game folder, read from their manifests; folders without a readable manifest
  // are skipped with a warning. Hidden folders and symlinks are never looked into.
  std::vector<InstalledPack> InstalledPacks(PackType type) const;
  std::vector<InstalledPack> InstalledPacks() const;

  const std::filesystem::path& Folder() const { return gameDataFolder; }

  // Removes the temporary folders an interrupted import left in the packs folders (only that name
  // pattern, only real folders, never through a symlink, never one of a running import). Returns
  // how many were removed.
  static std::size_t RemoveTemporaryFolders(const std::filesystem::path& gameDataFolder);

  // A header name made into a plain folder name: letters, digits, space, '-', '_'; the game's
  // colour codes ("§a") are dropped. Never empty.
  static std::string FolderNameFor(std::string_view headerName);

 private:
  std::filesystem::path PacksFolder(PackType type) const;
  std::filesystem::path gameDataFolder;
  PackageLimits limits;
};

}  // namespace platform
