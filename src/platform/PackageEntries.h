#pragma once
// The checks every entry of an add-on package passes before anything is unpacked: a name that
// stays inside its folder, a plain file or folder, a known compression, sizes within the limits
// and no name twice. Used by AddonPackage only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ZipArchive;
struct PackageLimits;

struct CheckedEntry {
  std::string path;  // normalised: "a/b/c", no empty, "." or ".." parts
  std::size_t record = 0;
  std::uint64_t size = 0;
  bool directory = false;
};

// Folds "a//b/./c/" into "a/b/c"; nullopt with `reason` set when the name could leave the folder
// it is unpacked in (a NUL, a backslash, an absolute name, a drive prefix, "..") or is empty. With
// `windowsSeparators` (an archive written on Windows) a backslash separates folders, as "/" does.
std::optional<std::string> NormaliseEntryName(std::string_view name, std::string& reason, bool windowsSeparators = false);

// Every entry of `archive`, checked; adds the claimed sizes to `bytesDeclared`, which may not pass
// the limit. Throws ImportError naming the archive and the entry.
std::vector<CheckedEntry> CheckEntries(const ZipArchive& archive, const PackageLimits& limits,
                                       std::uint64_t& bytesDeclared);

// The cores this process may run on (fewer than the machine's under taskset or a container).
unsigned UsableCores();

}  // namespace platform
