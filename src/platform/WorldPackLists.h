#pragma once
// A world's pack lists, world_behavior_packs.json and world_resource_packs.json: which packs the
// game turns on in that world, first = highest priority. Each is an array of
// {"pack_id": "<uuid>", "version": [a, b, c]}. We only ever add or take out entries of the packs we
// are asked about: every other entry stays as it was, in its place, with every field we do not know
// (field order included).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/PackManifest.h"

namespace platform {

class WorldPackList {
 public:
  static constexpr std::size_t FileLimit = std::size_t{4} << 20;
  // Entries are flat records; a deeper file is not one the game wrote.
  static constexpr int DepthLimit = 32;
  // Copies of earlier versions kept per list file.
  static constexpr std::size_t KeptCopies = 20;

  // "world_behavior_packs.json" or "world_resource_packs.json"; skin packs have no list.
  static std::string_view FileName(PackType type);

  // A missing file is an empty list. Throws LibraryError(BadListFile) naming the file when it is
  // not JSON, not an array, nested too deep, too large or not a regular file.
  static WorldPackList Read(const std::filesystem::path& file);

  const std::filesystem::path& File() const { return file; }
  const nlohmann::ordered_json& Entries() const { return entries; }
  // The pack_id of each entry that has a string one, lower case (others give "").
  std::vector<std::string> PackIds() const;
  bool Contains(std::string_view uuid) const;
  // Takes out every entry of that pack (the uuid compared without case); returns each with the
  // index it had.
  std::vector<std::pair<std::size_t, nlohmann::ordered_json>> Remove(std::string_view uuid);
  // `index` past the end appends.
  void Insert(std::size_t index, nlohmann::ordered_json entry);
  static nlohmann::ordered_json Entry(const std::string& uuid, const PackVersion& version);

  // Writes the list atomically and durably (temporary file, flush to disk, rename). The file that
  // was there is first copied to `copiesFolder` (made when missing) under
  // "<file name>.<UTC time>", and only the newest KeptCopies stay. Throws LibraryError(NotWritable)
  // and leaves the old file whole.
  void Write(const std::filesystem::path& copiesFolder) const;

 private:
  std::filesystem::path file;
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  bool existed = false;
};

// Lower-cased copy.
std::string LowerCase(std::string_view text);

}  // namespace platform
