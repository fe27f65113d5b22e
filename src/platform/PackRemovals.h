#pragma once
// ModBay's store of packs taken out of the game: removed by the user, replaced by an update, or
// moved out to settle a uuid conflict. Each removal is a folder "<store>/<id>/" holding the pack
// as "pack/" and a record "removal.json" (what it was, where it lived, the world list entries it
// had), so it can be put back whole. The newest KeptRemovals, and none older than KeptDays, stay.
//
// Callers hold the GameFolderLock of the game folder while they change it.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/GameImporter.h"
#include "platform/PackManifest.h"

namespace platform {

// Moves a folder to `to` (which must not exist): a rename on the same file system; across file
// systems a copy (links kept as links, every file flushed to disk) under a temporary name beside
// `to`, renamed into place, and only then the original deleted. Throws LibraryError(NotWritable)
// and leaves `from` whole when it fails.
void MovePackFolder(const std::filesystem::path& from, const std::filesystem::path& to);

enum class RemovalReason { Removed, Replaced, Conflict };
std::string_view RemovalReasonName(RemovalReason reason);  // "removed", "replaced", "conflict"

// A world list entry that a removal took out, to be put back at its place.
struct WorldEntryCopy {
  std::filesystem::path listFile;
  std::size_t index = 0;
  nlohmann::ordered_json entry;
};

struct RemovalEntry {
  std::string id;  // the folder name in the store; sorts by time
  std::string uuid;
  std::string name;
  PackVersion version;
  PackType type = PackType::Behavior;
  std::filesystem::path originalFolder;
  RemovalReason reason = RemovalReason::Removed;
  std::int64_t time = 0;  // seconds since the epoch
  std::vector<WorldEntryCopy> worldEntries;
  std::filesystem::path storedFolder;  // "<store>/<id>/pack"
};

class PackRemovals {
 public:
  static constexpr std::size_t KeptRemovals = 10;
  static constexpr int KeptDays = 30;

  // "<private data folder>/removed-packs".
  static std::filesystem::path StoreIn(const std::filesystem::path& privateDataFolder);

  explicit PackRemovals(std::filesystem::path storeFolder);

  // Moves `packFolder` into the store and records it (`originalFolder` is where it goes back;
  // usually the same folder, for an update the name the new version took). Drops removals past
  // the limits. Throws LibraryError(NotWritable); the pack stays where it was then.
  RemovalEntry Keep(const std::filesystem::path& packFolder, const std::filesystem::path& originalFolder,
                    const PackManifest& manifest, RemovalReason reason, std::vector<WorldEntryCopy> worldEntries = {});

  // Newest first. Records that cannot be read are skipped with a warning.
  std::vector<RemovalEntry> List() const;
  // Deletes one removal for good.
  void Drop(const std::string& id);
  // Deletes every removal; returns how many.
  std::size_t Empty();
  // Drops what is past the limits at `now` (seconds since the epoch).
  void Prune(std::int64_t now);

  const std::filesystem::path& Folder() const { return storeFolder; }

  // For GameImporter::KeepReplacedPacks: every version an update replaces goes into the store in
  // `storeFolder` (reason Replaced), so the update can be rolled back with a restore.
  static GameImporter::ReplacedPackKeeper Keeper(std::filesystem::path storeFolder);

 private:
  std::filesystem::path storeFolder;
};

}  // namespace platform
