#pragma once
// Reads a Bedrock add-on package (.mcpack, .mcaddon, or a .zip of either) and checks the whole of
// it before anything is written: every entry name, kind and size, the limits, the manifests of its
// packs. Only a package that passes is ever unpacked, into folders of ours.
//
// Layout: a pack is a folder (or the archive's root) with a manifest.json in it, at most
// MaxPackDepth folders deep; everything under it belongs to it, a manifest.json further down
// included. A .mcpack or .zip outside every pack is a nested package, read the same way, down to
// MaxNestingDepth levels; it is inflated into an unnamed temporary file (never into memory) in the
// scratch folder. Worlds and world templates (.mcworld, .mctemplate) are not add-ons.
//
// The reading is in AddonPackage.cpp, the checks of entry names in PackageEntries.cpp, the
// unpacking (several entries at once) in AddonPackageUnpack.cpp.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Settings.h"
#include "platform/ImportError.h"
#include "platform/PackManifest.h"

namespace platform {

class ZipArchive;

inline constexpr std::string_view ImportMaxEntriesKey = "import.maxEntries";
inline constexpr std::string_view ImportMaxUnpackedBytesKey = "import.maxUnpackedBytes";

struct PackageLimits {
  // Entries in all the archives of a package together: exactly maxEntries is accepted. The game's
  // own sample resource pack alone holds about 18,000 files.
  std::uint64_t maxEntries = 100000;
  // Bytes the entries claim and bytes really written, each at most this (nested packages count
  // too: they are written to a temporary file).
  std::uint64_t maxUnpackedBytes = std::uint64_t{1} << 30;
  // A real file never inflates beyond this; a zip bomb does.
  static constexpr std::uint64_t MaxInflateRatio = 1000;
  // The range a setting may give each limit; outside it the default stays, with a warning.
  static constexpr std::uint64_t MaxEntriesSetting = 10000000;
  static constexpr std::uint64_t MaxUnpackedBytesSetting = std::uint64_t{1} << 40;

  static PackageLimits FromSettings(const engine::Settings& settings);
};

// Where a package is read for: the interface language for localised pack names, and the folder for
// temporary files (nested packages), best the game folder itself (a disk, not memory). Empty: the
// system's temporary folder.
struct PackageContext {
  std::string language = "en";
  std::filesystem::path scratchFolder;
  // Set from any thread: reading stops soon with ImportError(Cancelled).
  const std::atomic<bool>* cancel = nullptr;
};

struct ImportProgress {
  std::size_t filesDone = 0, filesTotal = 0;
  std::uint64_t bytesDone = 0, bytesTotal = 0;
};

class AddonPackage {
 public:
  static constexpr int MaxPackDepth = 4;      // folders above a pack's manifest.json
  static constexpr int MaxNestingDepth = 2;   // packages inside packages
  static constexpr std::uint64_t MaxManifestBytes = 1 << 20;  // a manifest or a .lang file

  struct File {
    std::string path;  // inside the pack, normalised, '/'-separated
    std::size_t entry = 0;  // in its archive
    std::uint64_t size = 0;
    bool directory = false;
  };
  struct Pack {
    PackManifest manifest;
    std::size_t archive = 0;  // 0 = the package itself, else a nested package
    std::string root;         // its folder inside the archive, "" or ending in '/'
    std::vector<File> files;
    std::uint64_t bytes = 0;
    std::size_t fileCount = 0;  // files, not folders
  };

  // Throws ImportError when the package is refused; the text names the file and the reason.
  static AddonPackage Open(const std::filesystem::path& file, const PackageLimits& limits = {},
                           const PackageContext& context = {});
  // The same from bytes in memory; `name` is used for the extension and in messages.
  static AddonPackage Read(std::string bytes, std::string_view name, const PackageLimits& limits = {},
                           const PackageContext& context = {});

  AddonPackage(AddonPackage&&) noexcept;
  AddonPackage& operator=(AddonPackage&&) noexcept;
  ~AddonPackage();

  const std::vector<Pack>& Packs() const { return packs; }
  const std::string& Name() const { return name; }

  struct UnpackTarget {
    std::size_t pack = 0;
    std::filesystem::path folder;  // must exist, be empty and be ours
  };
  struct UnpackControl {
    const std::atomic<bool>* cancel = nullptr;  // stops soon with ImportError(Cancelled)
    // From the unpacking threads, one at a time, at most every ProgressInterval.
    std::function<void(const ImportProgress&)> progress;
    unsigned threads = 0;  // 0: one per core, at most MaxThreads
  };
  static constexpr unsigned MaxThreads = 8;

  // Writes the files of the packs into their folders, several entries at once, each entry by one
  // thread. Counts the bytes really written: an entry that yields more than it claims stops at its
  // claim, a package over its byte limit stops, with ImportError either way. Never follows a
  // symlink and never replaces a file. What was written stays for the caller to remove.
  void Unpack(const std::vector<UnpackTarget>& targets, const UnpackControl& control);
  // One pack, on this thread.
  void Unpack(std::size_t index, const std::filesystem::path& folder);

 private:
  AddonPackage();
  void AddArchive(std::unique_ptr<ZipArchive> archive, int nesting);
  [[noreturn]] void Fail(ImportFailure failure, const std::string& text) const;

  std::string name;
  PackageLimits limits;
  PackageContext context;
  std::vector<std::unique_ptr<ZipArchive>> archives;
  std::vector<Pack> packs;
  std::uint64_t entriesSeen = 0;
  std::uint64_t bytesDeclared = 0;
  std::uint64_t bytesWritten = 0;
  std::string deepestManifest;  // a manifest too deep to make a pack, for the message
};

}  // namespace platform
