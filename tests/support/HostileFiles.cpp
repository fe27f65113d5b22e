/*
 * Pairs each kind of bad file with the error text its reader should give, and puts that kind on
 * disk. Both nested kinds take their text from NestedJson.
 */
#include "support/HostileFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace testsupport {

std::vector<HostileCase> HostileCases(std::size_t sizeLimit, int depthLimit) {
  const std::string deeper = "is nested deeper than " + std::to_string(depthLimit);
  return {
      {"NamedPipe", Hostile::NamedPipe, "is a named pipe, not a regular file"},
      {"LinkToDevZero", Hostile::LinkToDevZero, "is a device, not a regular file"},
      {"Folder", Hostile::Folder, "is a folder, not a regular file"},
      {"Oversized", Hostile::Oversized, "is larger than " + std::to_string(sizeLimit) + " bytes"},
      {"NestedArrays", Hostile::NestedArrays, deeper},
      {"NestedObjects", Hostile::NestedObjects, deeper},
  };
}

std::string NestedJson(int depth, bool objects) {
  std::string text;
  text.reserve(static_cast<std::size_t>(depth) * (objects ? 6 : 2));
  for (int i = 0; i < depth; ++i) text += objects ? "{\"a\":" : "[";
  // The innermost object needs a value, while an empty array is already valid: depth 2 gives
  // {"a":{"a":1}} or [[]].
  text += objects ? "1" : "";
  for (int i = 0; i < depth; ++i) text += objects ? "}" : "]";
  return text;
}

void MakeHostile(Hostile kind, const std::filesystem::path& path, std::size_t sizeLimit) {
  std::error_code ignored;
  // mkfifo and create_symlink fail on an existing path, so it is cleared first. Removing a link
  // leaves its target alone.
  std::filesystem::remove_all(path, ignored);
  std::filesystem::create_directories(path.parent_path());
  switch (kind) {
    case Hostile::NamedPipe:
      if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path.string());
      return;
    case Hostile::LinkToDevZero:
      std::filesystem::create_symlink("/dev/zero", path);
      return;
    case Hostile::Folder:
      std::filesystem::create_directories(path);
      return;
    case Hostile::Oversized: {
      std::ofstream(path) << "{}";
      // One byte over the cap: a limit of 10 gives 11 bytes. The temporary stream above is closed
      // by now, so its late flush cannot follow the resize.
      std::filesystem::resize_file(path, sizeLimit + 1);
      return;
    }
    case Hostile::NestedArrays:
    case Hostile::NestedObjects:
      std::ofstream(path, std::ios::binary) << NestedJson(100000, kind == Hostile::NestedObjects);
      return;
  }
}

}  // namespace testsupport
