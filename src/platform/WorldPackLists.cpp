/*
 * Loads a world's pack list from JSON into memory, lets callers query and edit it there, and puts
 * it back on disk. Read records whether a file was there, and Write uses that flag with a fresh
 * lstat to decide whether to copy the current file aside before replacing it. Contains and Remove
 * both work through PackIds, whose result runs parallel to the entries array. Edits stay in memory
 * until Write is called.
 */
#include "platform/WorldPackLists.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "platform/AtomicFileWriter.h"
#include "platform/LibraryError.h"

namespace platform {
namespace {

// Every field is zero-padded to a fixed width, so comparing two stamps as text also compares them
// by time. KeepCopy depends on that when it picks the oldest copies.
std::string UtcStamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Only the part within the second is kept: 5,123 ms since the epoch gives 123, while `seconds`
  // carries the 5.
  long long millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%03lldZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return text;
}

[[noreturn]] void NotWritable(const std::filesystem::path& file, const std::string& why) {
  throw LibraryError(LibraryFailure::NotWritable, file.string() + ": " + why);
}

// Copies the list aside, then prunes the older copies of the same list. A failure to make the
// folder or the copy throws NotWritable, which stops Write before it touches the list itself.
void KeepCopy(const std::filesystem::path& file, const std::filesystem::path& copiesFolder) {
  std::error_code error;
  std::filesystem::create_directories(copiesFolder, error);
  if (error) NotWritable(copiesFolder, "cannot make the folder for copies (" + error.message() + ")");
  const std::string prefix = file.filename().string() + ".";
  std::filesystem::path copy = copiesFolder / (prefix + UtcStamp());
  try {
    // A copy is a convenience beside the list, which stays whole whatever happens to the copy; it
    // does not wait for the disk.
    AtomicFileWriter writer(copiesFolder, AtomicFileWriter::Sync::None);
    writer.CopyFrom(file);
    writer.Commit(copy);
  } catch (const std::filesystem::filesystem_error& failure) {
    NotWritable(file, std::string("cannot keep a copy (") + failure.what() + ")");
  }
  // The stamp sorts by time, so the oldest come first.
  std::vector<std::filesystem::path> copies;
  // With the error code given, a folder that cannot be opened yields an empty range, and nothing
  // is pruned.
  for (const auto& entry : std::filesystem::directory_iterator(copiesFolder, error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) copies.push_back(entry.path());
  }
  std::sort(copies.begin(), copies.end());
  // Adding on the left avoids an unsigned subtraction that would wrap for short lists. With 23
  // copies, indexes 0, 1 and 2 go; with 20 or fewer the loop does not run. A copy that cannot be
  // removed is passed over.
  for (std::size_t i = 0; i + WorldPackList::KeptCopies < copies.size(); ++i) std::filesystem::remove(copies[i], error);
}

}  // namespace

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string_view LibraryFailureName(LibraryFailure failure) {
  switch (failure) {
    case LibraryFailure::UnknownPack: return "unknown_pack";
    case LibraryFailure::UnknownWorld: return "unknown_world";
    case LibraryFailure::MissingDependency: return "missing_dependency";
    case LibraryFailure::NeedsConfirmation: return "needs_confirmation";
    case LibraryFailure::NothingToRestore: return "nothing_to_restore";
    case LibraryFailure::BadListFile: return "bad_list_file";
    case LibraryFailure::NotPossible: return "not_possible";
    case LibraryFailure::NotWritable: return "not_writable";
    case LibraryFailure::NoGameFolder: return "no_game_folder";
    case LibraryFailure::Busy: return "busy";
  }
  // Reached only for a value outside the cases above. The switch has no default, so a compiler can
  // warn when a new enumerator lacks a name.
  return "unknown";
}

std::string_view WorldPackList::FileName(PackType type) {
  return type == PackType::Resource ? "world_resource_packs.json" : "world_behavior_packs.json";
}

WorldPackList WorldPackList::Read(const std::filesystem::path& file) {
  WorldPackList list;
  list.file = file;
  struct stat info {};
  // Only ENOENT counts as missing; other lstat errors go on to the read below. As lstat does not
  // follow links, a dangling link counts as existing.
  if (::lstat(file.c_str(), &info) != 0 && errno == ENOENT) return list;
  list.existed = true;
  try {
    std::string text = engine::ReadBoundedFile(file, FileLimit);
    // Measured on the raw text, before a tree is built from it. A depth of 32 passes and 33 is
    // refused.
    if (engine::JsonNestingDepth(text, DepthLimit) > DepthLimit) {
      throw LibraryError(LibraryFailure::BadListFile, file.string() + ": nested deeper than " + std::to_string(DepthLimit) + " levels");
    }
    // The game leaves an empty file behind at times; that is an empty list.
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); })) return list;
    // The false turns parse exceptions off, so bad text comes back as a discarded value. That is
    // tested before the array check, which would otherwise report it as "not a JSON array".
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    if (parsed.is_discarded()) throw LibraryError(LibraryFailure::BadListFile, file.string() + ": not JSON");
    if (!parsed.is_array()) throw LibraryError(LibraryFailure::BadListFile, file.string() + ": not a JSON array");
    list.entries = std::move(parsed);
  } catch (const engine::FileReadError& error) {
    throw LibraryError(LibraryFailure::BadListFile, error.what());
  }
  return list;
}

std::vector<std::string> WorldPackList::PackIds() const {
  std::vector<std::string> ids;
  ids.reserve(entries.size());
  for (const auto& entry : entries) {
    auto id = entry.is_object() ? entry.find("pack_id") : entry.end();
    // An entry without a string id still gets a slot, because Remove uses positions in this result
    // as indexes into `entries`.
    ids.push_back(entry.is_object() && id != entry.end() && id->is_string() ? LowerCase(id->get_ref<const std::string&>()) : "");
  }
  return ids;
}

bool WorldPackList::Contains(std::string_view uuid) const {
  std::string wanted = LowerCase(uuid);
  std::vector<std::string> ids = PackIds();
  return std::find(ids.begin(), ids.end(), wanted) != ids.end();
}

// The indexes returned are those before anything was taken out. Removing A from A, B, A returns 0
// and 2 and leaves B; inserting them again in ascending order rebuilds A, B, A.
std::vector<std::pair<std::size_t, nlohmann::ordered_json>> WorldPackList::Remove(std::string_view uuid) {
  std::string wanted = LowerCase(uuid);
  // Taken before the loop, which moves kept entries out of `entries` and leaves those slots
  // without their ids.
  std::vector<std::string> ids = PackIds();
  std::vector<std::pair<std::size_t, nlohmann::ordered_json>> removed;
  nlohmann::ordered_json kept = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == wanted) {
      removed.emplace_back(i, entries[i]);
    } else {
      kept.push_back(std::move(entries[i]));
    }
  }
  entries = std::move(kept);
  return removed;
}

void WorldPackList::Insert(std::size_t index, nlohmann::ordered_json entry) {
  // An iterator past the end would be undefined, so the index is clamped: 9 in a list of three
  // becomes 3.
  index = std::min(index, entries.size());
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
}

nlohmann::ordered_json WorldPackList::Entry(const std::string& uuid, const PackVersion& version) {
  // An ordered_json object keeps insertion order, so "pack_id" is written ahead of "version".
  nlohmann::ordered_json entry = nlohmann::ordered_json::object();
  entry["pack_id"] = uuid;
  entry["version"] = nlohmann::ordered_json::array({version.parts[0], version.parts[1], version.parts[2]});
  return entry;
}

void WorldPackList::Write(const std::filesystem::path& copiesFolder) const {
  if (existed) {
    struct stat info {};
    // Looked up again because the file may have gone since Read. Only a regular file is copied,
    // not a link or a folder.
    if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) KeepCopy(file, copiesFolder);
  }
  std::string text = entries.dump(2) + "\n";
  try {
    // The writer is given the list's own folder, since a rename is atomic only within one file
    // system. Unlike the copy, the list is flushed before the rename.
    AtomicFileWriter writer(file.parent_path(), AtomicFileWriter::Sync::BeforeRename);
    writer.Write(text.data(), text.size());
    writer.Commit(file);
  } catch (const std::filesystem::filesystem_error& failure) {
    NotWritable(file, failure.what());
  }
  engine::Log::Info("World pack list written -> " + file.string());
}

}  // namespace platform
