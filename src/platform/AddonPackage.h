#pragma once
// Reads a Bedrock add-on package (.mcpack, .mcaddon, or a .zip of either) and checks the whole of
// it before anything is written: every entry name, kind and size, the limits, the manifests of its
// packs. Only a package that passes is ever unpacked, one pack at a time into a folder of ours.
//
// Layout: a pack is the archive's root when it has a manifest.json there, else each top-level
// folder with a manifest.json; a top-level .mcpack or .zip entry is a nested package (one level)
// read the same way. Worlds and templates (.mcworld, .mctemplate) are not add-ons.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Settings.h"
#include "platform/ImportError.h"
#include "platform/PackManifest.h"

namespace platform {

inline constexpr std::string_view ImportMaxEntriesKey = "import.maxEntries";
inline constexpr std::string_view ImportMaxUnpackedBytesKey = "import.maxUnpackedBytes";

struct PackageLimits {
  // The game's own sample resource pack alone holds about 18,000 files.
  std::uint64_t maxEntries = 100000;
  std::uint64_t maxUnpackedBytes = std::uint64_t{1} << 30;
  // A real file never inflates beyond this; a zip bomb does.
  static constexpr std::uint64_t MaxInflateRatio = 1000;

  static PackageLimits FromSettings(const engine::Settings& settings);
};

class AddonPackage {
 public:
  struct File {
    std::string path;  // inside the pack, normalised, '/'-separated
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    bool directory = false;
  };
  struct Pack {
    PackManifest manifest;
    std::size_t archive = 0;  // 0 = the package itself, else a nested package
    std::vector<File> files;
    std::uint64_t bytes = 0;
  };

  // Throws ImportError when the package is refused; the text names the file and the reason.
  static AddonPackage Open(const std::filesystem::path& file, const PackageLimits& limits = {});
  // The same from bytes in memory; `name` is used for the extension and in messages.
  static AddonPackage Read(std::string bytes, std::string_view name, const PackageLimits& limits = {});

  AddonPackage(AddonPackage&&) noexcept;
  AddonPackage& operator=(AddonPackage&&) noexcept;
  ~AddonPackage();

  const std::vector<Pack>& Packs() const { return packs; }
  const std::string& Name() const { return name; }

  // Writes the files of pack `index` into `folder`, which must exist, be empty and be ours. Counts
  // the bytes it really writes: an entry that yields more than it declared, or a package that goes
  // over its limit, stops with ImportError. Never follows a symlink and never replaces a file.
  void Unpack(std::size_t index, const std::filesystem::path& folder);

 private:
  struct Archive;
  AddonPackage();
  void Load(std::unique_ptr<Archive> outer);
  void AddArchive(std::unique_ptr<Archive> archive, bool outer);
  [[noreturn]] void Fail(ImportFailure failure, const std::string& text) const;

  std::string name;
  PackageLimits limits;
  std::vector<std::unique_ptr<Archive>> archives;
  std::vector<Pack> packs;
  std::uint64_t entriesSeen = 0;
  std::uint64_t bytesDeclared = 0;
  std::uint64_t bytesWritten = 0;
  std::unique_ptr<char[]> buffer;
};

}  // namespace platform
