#include "platform/PackageEntries.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>

#include "platform/AddonPackage.h"
#include "platform/ImportError.h"
#include "platform/ZipArchive.h"

namespace platform {
namespace {

// Far deeper than any real pack; it bounds the work of checking a name's parent folders.
constexpr long MaxEntryDepth = 32;

bool IsDrivePrefix(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

// The "made by" systems of FAT, NTFS and VFAT: archives written on Windows.
bool MadeOnWindows(std::uint8_t system) { return system == 0 || system == 11 || system == 14; }

}  // namespace

std::optional<std::string> NormaliseEntryName(std::string_view name, std::string& reason, bool windowsSeparators) {
  // Some Windows packers (PowerShell's Compress-Archive among them) write "\" between folders; a
  // Windows name cannot hold one otherwise. Every check below applies to the name with "/".
  std::string converted;
  if (windowsSeparators && name.find('\\') != std::string_view::npos) {
    converted = name;
    std::replace(converted.begin(), converted.end(), '\\', '/');
    name = converted;
  }
  if (name.find('\0') != std::string_view::npos) reason = "a NUL in the name";
  else if (name.find('\\') != std::string_view::npos) reason = "a backslash in the name";
  else if (!name.empty() && name.front() == '/') reason = "an absolute name";
  else if (IsDrivePrefix(name)) reason = "a drive prefix";
  if (!reason.empty()) return std::nullopt;
  std::string normal;
  normal.reserve(name.size());
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t slash = std::min(name.find('/', start), name.size());
    std::string_view part = name.substr(start, slash - start);
    if (part == "..") {
      reason = "a \"..\" in the name";
      return std::nullopt;
    }
    if (!part.empty() && part != ".") {
      if (!normal.empty()) normal += '/';
      normal += part;
    }
    start = slash + 1;
  }
  if (normal.empty()) {
    reason = "an empty name";
    return std::nullopt;
  }
  return normal;
}

std::vector<CheckedEntry> CheckEntries(const ZipArchive& archive, const PackageLimits& limits,
                                       std::uint64_t& bytesDeclared) {
  auto fail = [&](ImportFailure failure, const std::string& text) {
    throw ImportError(failure, archive.Label() + ": " + text);
  };
  const std::vector<ZipEntryRecord>& records = archive.Entries();
  std::vector<CheckedEntry> entries;
  entries.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ZipEntryRecord& record = records[i];
    std::string reason;
    const bool windows = MadeOnWindows(record.system);
    std::optional<std::string> normal = NormaliseEntryName(record.name, reason, windows);
    if (!normal) {
      std::string shown = record.name;
      std::replace(shown.begin(), shown.end(), '\0', '?');
      fail(ImportFailure::Unsafe, "entry \"" + shown + "\": " + reason);
    }
    if (std::count(normal->begin(), normal->end(), '/') >= MaxEntryDepth) {
      fail(ImportFailure::Unsafe, "entry \"" + normal->substr(0, 200) + "...\" is more than " +
                                      std::to_string(MaxEntryDepth) + " folders deep");
    }
    bool directory = !record.name.empty() && (record.name.back() == '/' || (windows && record.name.back() == '\\'));
    if (record.UnixModeKnown()) {
      const mode_t mode = static_cast<mode_t>(record.UnixMode());
      if (S_ISLNK(mode)) fail(ImportFailure::Unsafe, "entry \"" + *normal + "\" is a symbolic link");
      // Some packers write permission bits without a file type; that is an ordinary file.
      if ((mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode)) {
        fail(ImportFailure::Unsafe, "entry \"" + *normal + "\" is not a file or a folder");
      }
      if (S_ISDIR(mode)) directory = true;
    }
    if (record.Encrypted()) fail(ImportFailure::Damaged, "entry \"" + *normal + "\" is encrypted");
    if (record.method != 0 && record.method != 8) {
      fail(ImportFailure::Damaged, "entry \"" + *normal + "\" uses an unknown compression");
    }
    if (directory && record.size != 0) fail(ImportFailure::Damaged, "folder entry \"" + *normal + "\" has content");
    if (record.size / PackageLimits::MaxInflateRatio > record.packedSize) {
      fail(ImportFailure::TooLarge, "entry \"" + *normal + "\" inflates over " +
                                        std::to_string(PackageLimits::MaxInflateRatio) + " times (a zip bomb)");
    }
    // Before anything is written: what the entries claim must fit already.
    if (record.size > limits.maxUnpackedBytes - std::min(bytesDeclared, limits.maxUnpackedBytes)) {
      fail(ImportFailure::TooLarge, "more than " + std::to_string(limits.maxUnpackedBytes) + " bytes unpacked");
    }
    bytesDeclared += record.size;
    entries.push_back({std::move(*normal), i, record.size, directory});
  }

  // Indexed once; a folder listed twice is harmless, any other repeat would write one name twice.
  std::unordered_map<std::string_view, bool> seen;  // name -> directory
  seen.reserve(entries.size() * 2);
  for (const CheckedEntry& entry : entries) {
    auto [where, added] = seen.emplace(entry.path, entry.directory);
    if (!added && !(entry.directory && where->second)) fail(ImportFailure::Unsafe, "duplicate entry \"" + entry.path + "\"");
  }
  // A file may not also be a folder that other entries go into.
  for (const CheckedEntry& entry : entries) {
    const std::string_view path = entry.path;
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
      auto parent = seen.find(path.substr(0, slash));
      if (parent != seen.end() && !parent->second) {
        fail(ImportFailure::Unsafe, "duplicate entry \"" + std::string(parent->first) + "\" (a file and a folder)");
      }
    }
  }
  return entries;
}

}  // namespace platform
