/*
 * Keeps packs taken out of the game in a store folder, so that they can be listed, restored or
 * dropped for good. Keep writes a JSON record into a new folder named by a time-ordered id, moves
 * the pack in beside it and then prunes the store. List rebuilds the entries from those records on
 * each call. Empty and Prune work from that list and delete through Drop, so the disk is the only
 * state and the object holds just the store's path.
 */
#include "platform/PackRemovals.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "platform/AtomicFileWriter.h"
#include "platform/LibraryError.h"

namespace platform {
namespace {

constexpr const char* RecordName = "removal.json";
constexpr const char* PackName = "pack";

[[noreturn]] void NotWritable(const std::string& text) { throw LibraryError(LibraryFailure::NotWritable, text); }

// Flushes the regular files of a copied tree to disk. Links are passed over, since their targets
// may lie outside the tree.
void SyncTree(const std::filesystem::path& root) {
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error); !error && it != std::filesystem::end(it);
       it.increment(error)) {
    if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
    int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    int synced = ::fsync(fd);
    // Saved at once, because close may overwrite errno.
    int saved = errno;
    ::close(fd);
    if (synced != 0) throw std::filesystem::filesystem_error("cannot flush to disk", it->path(), std::error_code(saved, std::generic_category()));
  }
  // An error while walking ends the loop early, so it is raised here instead of passing for a
  // complete flush.
  if (error) throw std::filesystem::filesystem_error("cannot read", root, error);
}

// Only the three numbers are stored: "1.26.0-rc.3" becomes [1, 26, 0], and an entry read back by
// List shows "1.26.0".
nlohmann::json VersionJson(const PackVersion& version) { return {version.parts[0], version.parts[1], version.parts[2]}; }

std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The milliseconds are padded to 14 digits so that ids compared as strings sort by time, e.g.
// "01700000000000-4321-0007". The process id and the counter keep removals made in the same
// millisecond apart.
std::string NewId() {
  static std::atomic<int> counter{0};
  long long millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  char text[64];
  std::snprintf(text, sizeof text, "%014lld-%d-%04d", millis, static_cast<int>(::getpid()), counter++ % 10000);
  return text;
}

std::optional<PackType> TypeNamed(const std::string& name) {
  for (PackType type : {PackType::Behavior, PackType::Resource, PackType::Skin}) {
    if (PackTypeName(type) == name) return type;
  }
  return std::nullopt;
}

}  // namespace

void MovePackFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
  struct stat info {};
  // lstat also finds a dangling link. The check is needed because rename would silently take the
  // place of an empty folder.
  if (::lstat(to.c_str(), &info) == 0) NotWritable(to.string() + ": already exists");
  if (::rename(from.c_str(), to.c_str()) == 0) return;
  // Only EXDEV, a move between file systems, is worth a copy; other errors would not be cured by
  // one.
  if (errno != EXDEV) NotWritable("cannot move " + from.string() + " to " + to.string() + ": " + std::strerror(errno));
  // Placed in the parent of `to`, so the last rename stays within one file system and `to` never
  // shows a half-copied pack.
  std::filesystem::path temporary = to.parent_path() / (".modbay-move-" + std::to_string(::getpid()) + "-" + to.filename().string());
  std::error_code error;
  try {
    std::filesystem::copy(from, temporary,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    // Flushed before the rename and before the original is deleted, while there is still another
    // copy to fall back on.
    SyncTree(temporary);
    if (::rename(temporary.c_str(), to.c_str()) != 0) {
      throw std::filesystem::filesystem_error("cannot rename", temporary, to, std::error_code(errno, std::generic_category()));
    }
  } catch (const std::filesystem::filesystem_error& failure) {
    std::filesystem::remove_all(temporary, error);
    NotWritable("cannot copy " + from.string() + " to " + to.string() + ": " + failure.code().message());
  }
  // The pack has arrived by now, so a failed delete is only logged. Throwing would make Keep
  // remove the stored copy when the original may already be partly gone.
  std::filesystem::remove_all(from, error);
  if (error) engine::Log::Warning("Moved pack folder left its old copy -> " + from.string() + ": " + error.message());
}

// Keep writes these names into the records and List compares against them, so a changed name must
// change in both places.
std::string_view RemovalReasonName(RemovalReason reason) {
  switch (reason) {
    case RemovalReason::Removed: return "removed";
    case RemovalReason::Replaced: return "replaced";
    case RemovalReason::Conflict: return "conflict";
  }
  return "removed";
}

std::filesystem::path PackRemovals::StoreIn(const std::filesystem::path& privateDataFolder) {
  return privateDataFolder / "removed-packs";
}

PackRemovals::PackRemovals(std::filesystem::path storeFolder) : storeFolder(std::move(storeFolder)) {}

RemovalEntry PackRemovals::Keep(const std::filesystem::path& packFolder, const std::filesystem::path& originalFolder,
                                const PackManifest& manifest, RemovalReason reason,
                                std::vector<WorldEntryCopy> worldEntries) {
  RemovalEntry entry;
  entry.id = NewId();
  entry.uuid = manifest.uuid;
  entry.name = manifest.name;
  entry.version = manifest.version;
  entry.type = manifest.type;
  entry.originalFolder = originalFolder;
  entry.reason = reason;
  entry.time = NowSeconds();
  entry.worldEntries = std::move(worldEntries);
  const std::filesystem::path folder = storeFolder / entry.id;
  entry.storedFolder = folder / PackName;

  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) NotWritable(folder.string() + ": cannot make the folder (" + error.message() + ")");
  nlohmann::ordered_json record = {
      {"uuid", entry.uuid},       {"name", entry.name},
      {"version", VersionJson(entry.version)},
      {"type", PackTypeName(entry.type)},
      {"folder", entry.originalFolder.string()},
      {"reason", RemovalReasonName(reason)},
      {"time", entry.time},       {"worldEntries", nlohmann::ordered_json::array()},
  };
  for (const WorldEntryCopy& copy : entry.worldEntries) {
    record["worldEntries"].push_back({{"file", copy.listFile.string()}, {"index", copy.index}, {"entry", copy.entry}});
  }
  std::string text = record.dump(2) + "\n";
  // The record goes first: a removal folder without one is not listed, and a crash between the two
  // steps leaves the pack where it was.
  try {
    AtomicFileWriter writer(folder);
    writer.Write(text.data(), text.size());
    writer.Commit(folder / RecordName);
  } catch (const std::filesystem::filesystem_error& failure) {
    std::filesystem::remove_all(folder, error);
    NotWritable(std::string("cannot record the removal: ") + failure.what());
  }
  try {
    MovePackFolder(packFolder, entry.storedFolder);
  } catch (...) {
    // Takes the record away along with anything that reached the folder; the rethrow keeps the
    // original error type for the caller.
    std::filesystem::remove_all(folder, error);
    throw;
  }
  engine::Log::Info("Pack kept for restoring -> " + entry.name + " " + entry.version.ToString() + " (" +
                    std::string(RemovalReasonName(reason)) + ") in " + folder.string());
  // The new entry has age 0 here, so the age limit cannot drop it.
  Prune(entry.time);
  return entry;
}

std::vector<RemovalEntry> PackRemovals::List() const {
  std::vector<RemovalEntry> entries;
  std::error_code error;
  // A store that does not exist yet sets `error` and gives an empty list.
  for (const auto& item : std::filesystem::directory_iterator(storeFolder, error)) {
    std::string id = item.path().filename().string();
    if (id.empty() || id[0] == '.' || !item.is_directory(error) || item.is_symlink(error)) continue;
    // Leaves out a record whose pack never arrived, as after a crash between the two steps of
    // Keep.
    if (!std::filesystem::is_directory(item.path() / PackName, error)) continue;
    try {
      nlohmann::ordered_json record = nlohmann::ordered_json::parse(
          engine::ReadBoundedFile(item.path() / RecordName, engine::DataFileLimit), nullptr, true);
      RemovalEntry entry;
      entry.id = id;
      entry.uuid = record.at("uuid").get<std::string>();
      entry.name = record.at("name").get<std::string>();
      for (std::size_t i = 0; i < 3; ++i) entry.version.parts[i] = record.at("version").at(i).get<long long>();
      // An unknown type is read as a behavior pack, and an unknown reason below as Removed, so
      // neither makes the entry unreadable. A missing key or a wrong JSON type throws and skips
      // this one record.
      entry.type = TypeNamed(record.at("type").get<std::string>()).value_or(PackType::Behavior);
      entry.originalFolder = record.at("folder").get<std::string>();
      std::string reason = record.at("reason").get<std::string>();
      entry.reason = reason == "replaced" ? RemovalReason::Replaced
                     : reason == "conflict" ? RemovalReason::Conflict
                                            : RemovalReason::Removed;
      entry.time = record.at("time").get<std::int64_t>();
      for (const auto& copy : record.at("worldEntries")) {
        entry.worldEntries.push_back({copy.at("file").get<std::string>(), copy.at("index").get<std::size_t>(), copy.at("entry")});
      }
      entry.storedFolder = item.path() / PackName;
      entries.push_back(std::move(entry));
    } catch (const std::exception& failure) {
      engine::Log::Warning("Removal record cannot be read -> " + item.path().string() + ": " + failure.what());
    }
  }
  // Descending ids put the newest first, which Prune relies on when it counts.
  std::sort(entries.begin(), entries.end(), [](const RemovalEntry& a, const RemovalEntry& b) { return a.id > b.id; });
  return entries;
}

GameImporter::ReplacedPackKeeper PackRemovals::Keeper(std::filesystem::path storeFolder) {
  // The path is captured by value, so the function can outlive this call. An error from Keep
  // passes through to whoever calls it.
  return [storeFolder = std::move(storeFolder)](const std::filesystem::path& oldFolder, const std::filesystem::path& originalFolder,
                                                const PackManifest& oldManifest) {
    PackRemovals(storeFolder).Keep(oldFolder, originalFolder, oldManifest, RemovalReason::Replaced);
  };
}

void PackRemovals::Drop(const std::string& id) {
  // The id becomes part of a path that is deleted recursively: an empty one would name the store
  // itself, ".." its parent, and a slash could lead elsewhere. Such ids are ignored.
  if (id.empty() || id.find('/') != std::string::npos || id[0] == '.') return;
  std::error_code error;
  std::filesystem::remove_all(storeFolder / id, error);
  if (error) engine::Log::Warning("Removal cannot be deleted -> " + (storeFolder / id).string() + ": " + error.message());
}

std::size_t PackRemovals::Empty() {
  std::vector<RemovalEntry> entries = List();
  for (const RemovalEntry& entry : entries) Drop(entry.id);
  return entries.size();
}

void PackRemovals::Prune(std::int64_t now) {
  std::vector<RemovalEntry> entries = List();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // With 12 entries, indexes 10 and 11 go whatever their age. Of the rest, one aged exactly 30
    // days (2592000 seconds) stays and one a second older goes.
    if (i >= KeptRemovals || now - entries[i].time > std::int64_t{KeptDays} * 24 * 3600) Drop(entries[i].id);
  }
}

}  // namespace platform
