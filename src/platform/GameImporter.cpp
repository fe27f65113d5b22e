/*
 * Installs the packs of a package in three passes: plan a destination for each pack, unpack the
 * packs to be written into temporary folders, then rename those into place. Planning matches packs
 * to installed ones by the uuid in their manifests; it may create the packs folders but writes no
 * pack. An exception in the last two passes removes the temporaries still held before it travels
 * on. A separate sweep deletes temporaries whose owning process is gone.
 */
#include "platform/GameImporter.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "engine/Log.h"
#include "platform/ImportError.h"

namespace platform {
namespace {

constexpr PackType AllTypes[] = {PackType::Behavior, PackType::Resource, PackType::Skin};
constexpr std::size_t MaxFolderName = 80;
constexpr int MaxNumberedFolders = 1000;
constexpr std::size_t MaxInstalledManifest = 1 << 20;

// A full disk and an exhausted quota both mean no space; whatever else errno holds is reported as
// not writable.
ImportFailure FailureOfErrno(int error) {
  return error == ENOSPC || error == EDQUOT ? ImportFailure::NoSpace : ImportFailure::NotWritable;
}

[[noreturn]] void FailErrno(const std::string& what, const std::filesystem::path& path, int error) {
  throw ImportError(FailureOfErrno(error), what + " " + path.string() + ": " + std::strerror(error));
}

bool IsRealFolder(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Uses lstat, so even a dangling symlink counts as taking the name.
bool Exists(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// Makes the packs folder (and com.mojang) when missing; a symlink in its place is not followed.
void EnsurePacksFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder.parent_path(), error);
  if (error) FailErrno("cannot make the folder", folder.parent_path(), error.value());
  // EEXIST is accepted for whatever stands there, a file or symlink included; the lstat check
  // after it decides whether that is a real folder.
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) FailErrno("cannot make the folder", folder, errno);
  if (!IsRealFolder(folder)) {
    throw ImportError(ImportFailure::NotWritable, folder.string() + " is not a folder (a symbolic link is not followed)");
  }
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
  // A manifest that is itself a symlink fails to open here and reads as missing.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[8192];
  while (true) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // Tested before appending, so the text never grows past the limit: a file of exactly 1 << 20
    // bytes is accepted, one byte more gives nullopt.
    if (got < 0 || text.size() + static_cast<std::size_t>(got) > MaxInstalledManifest) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

std::string NumberedFolder(const std::string& name, int number) {
  return number < 2 ? name : name + " (" + std::to_string(number) + ")";
}

// Exchanges two names in one step, so the pack folder is never missing while it is replaced.
int Exchange(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
}

// Fails with EEXIST when the target exists, which makes the free-name test and the rename one
// step; a plain rename could replace an empty folder.
int RenameNew(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

// Flushes the folder's entries, so that renames in it are not lost in a power cut. This is best
// effort: the packs are already in place, so errors are ignored.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Which temporary folders belong to an import that is still running.
bool OwnerIsRunning(std::string_view name) {
  // The name must start with TemporaryPrefix, which is cut off unchecked. From
  // ".modbay-import-4711-AbC123" the rest is "4711-AbC123" and the pid 4711. A name without such a
  // number has no owner and may be removed.
  std::string_view rest = name.substr(GameImporter::TemporaryPrefix.size());
  std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0) return false;
  long pid = 0;
  for (char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9') return false;
    pid = pid * 10 + (c - '0');
    // Stops a long run of digits before pid can overflow.
    if (pid > 1 << 30) return false;
  }
  // A folder with our own pid is taken as the leftover of an earlier process that had the same
  // number, so a sweep must not run while this process is importing.
  if (pid == static_cast<long>(::getpid())) return false;
  // Signal 0 only asks whether the process exists; EPERM means that it does but belongs to another
  // user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// One temporary folder still to be cleaned up. No destructor does it: Remove must be called, and
// does nothing when the path is empty.
struct Temporary {
  std::filesystem::path path;
  void Remove() {
    if (path.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(path, error);  // removes symlinks themselves, never what they point at
    if (error) engine::Log::Warning("Cannot remove a temporary pack folder -> " + path.string());
    path.clear();
  }
};

}  // namespace

// A replaced pack counts as imported, and a report without packs gives true.
bool ImportReport::AllImported() const {
  for (const ImportedPack& pack : packs) {
    if (pack.outcome == ImportedPack::Outcome::KeptNewer) return false;
  }
  return true;
}

GameImporter::GameImporter(std::filesystem::path gameDataFolder, PackageLimits limits)
    : gameDataFolder(std::move(gameDataFolder)), limits(limits) {}

std::filesystem::path GameImporter::PacksFolder(PackType type) const { return gameDataFolder / PackFolderName(type); }

// Keeps ASCII letters, digits, '-', '_' and single inner spaces, and drops the rest: "§aMy  Pack!"
// becomes "My Pack". As dots and slashes go too, the result can neither be a hidden name nor lead
// out of the packs folder.
std::string GameImporter::FolderNameFor(std::string_view headerName) {
  std::string name;
  for (std::size_t i = 0; i < headerName.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(headerName[i]);
    // "§" (C2 A7 in UTF-8) and the code character after it colour the name in the game.
    if (c == 0xC2 && i + 1 < headerName.size() && static_cast<unsigned char>(headerName[i + 1]) == 0xA7) {
      // Together with the loop's own ++i this skips three bytes: C2, A7 and the code character.
      i += 2;
      continue;
    }
    bool keep = std::isalnum(c) || c == '-' || c == '_' || c == ' ';
    if (c < 0x80 && keep && !(c == ' ' && (name.empty() || name.back() == ' '))) name += static_cast<char>(c);
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // Only ASCII is left, so the cut cannot split a character, but it can end on a space, hence the
  // second trim.
  if (name.size() > MaxFolderName) name.resize(MaxFolderName);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name.empty() ? "pack" : name;
}

std::vector<InstalledPack> GameImporter::InstalledPacks(PackType type) const {
  std::vector<InstalledPack> installed;
  std::filesystem::path folder = PacksFolder(type);
  if (!IsRealFolder(folder)) return installed;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::path& path = it->path();
    // The dot test also passes over the temporary folders of imports under way.
    if (path.filename().string().starts_with('.') || !IsRealFolder(path)) continue;
    std::optional<std::string> text = ReadSmallFile(path / "manifest.json");
    // A pack skipped here is unknown to Import, which then treats a packaged one with the same
    // uuid as new.
    if (!text) {
      engine::Log::Warning("Installed pack without a readable manifest, skipped -> " + path.string());
      continue;
    }
    try {
      installed.push_back({PackManifest::Parse(*text), path});
    } catch (const ImportError& failure) {
      engine::Log::Warning("Installed pack with a broken manifest, skipped -> " + path.string() + ": " + failure.what());
    }
  }
  if (error) engine::Log::Warning("Cannot read the packs folder -> " + folder.string() + ": " + error.message());
  return installed;
}

std::vector<InstalledPack> GameImporter::InstalledPacks() const {
  std::vector<InstalledPack> all;
  for (PackType type : AllTypes) {
    std::vector<InstalledPack> some = InstalledPacks(type);
    all.insert(all.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
  }
  return all;
}

ImportReport GameImporter::Import(const std::filesystem::path& package) const {
  AddonPackage opened = AddonPackage::Open(package, limits);
  return Import(opened);
}

ImportReport GameImporter::Import(AddonPackage& package) const {
  ImportReport report;
  report.package = package.Name();
  const std::vector<AddonPackage::Pack>& packs = package.Packs();

  // Plan every pack before writing anything.
  std::map<PackType, std::vector<InstalledPack>> installed;
  // Names given to earlier packs of this package, which are not on disk yet: two new packs called
  // "Foo" get "Foo" and "Foo (2)".
  std::set<std::filesystem::path> planned;
  for (const AddonPackage::Pack& pack : packs) {
    PackType type = pack.manifest.type;
    // The first pack of a type makes its folder and reads what is installed; later ones reuse that
    // list.
    if (!installed.count(type)) {
      EnsurePacksFolder(PacksFolder(type));
      installed[type] = InstalledPacks(type);
    }
    ImportedPack entry;
    entry.manifest = pack.manifest;
    const InstalledPack* same = nullptr;
    for (const InstalledPack& candidate : installed[type]) {
      // The uuid alone decides identity, so a pack is found whatever its folder is called.
      if (candidate.manifest.uuid == pack.manifest.uuid) same = &candidate;
    }
    if (same) {
      entry.installedVersion = same->manifest.version;
      entry.destination = same->folder;
      // Installed 1.3.0 against packaged 1.2.0 is kept; equal versions are replaced, which lets a
      // pack be installed afresh.
      entry.outcome = same->manifest.version > pack.manifest.version ? ImportedPack::Outcome::KeptNewer
                                                                      : ImportedPack::Outcome::Replaced;
    } else {
      std::string name = FolderNameFor(pack.manifest.name);
      for (int number = 1; entry.destination.empty(); ++number) {
        if (number > MaxNumberedFolders) {
          throw ImportError(ImportFailure::NotWritable, "no free folder name left for " + name);
        }
        std::filesystem::path candidate = PacksFolder(type) / NumberedFolder(name, number);
        if (!Exists(candidate) && !planned.count(candidate)) entry.destination = candidate;
      }
    }
    planned.insert(entry.destination);
    report.packs.push_back(std::move(entry));
  }

  // Slots line up with packs and report.packs: index i means the same pack in all three. A pack
  // that is not written keeps an empty path, which Remove skips.
  std::vector<Temporary> temporaries(packs.size());
  auto removeAll = [&] {
    for (Temporary& temporary : temporaries) temporary.Remove();
  };
  try {
    for (std::size_t i = 0; i < packs.size(); ++i) {
      if (report.packs[i].outcome == ImportedPack::Outcome::KeptNewer) continue;
      // The folder lies beside its final name because a rename cannot cross file systems.
      std::string pattern =
          (PacksFolder(packs[i].manifest.type) / (std::string(TemporaryPrefix) + std::to_string(::getpid()) + "-XXXXXX"))
              .string();
      if (!::mkdtemp(pattern.data())) FailErrno("cannot make a folder in", PacksFolder(packs[i].manifest.type), errno);
      // mkdtemp has put the real name into pattern. It is recorded before unpacking, so that a
      // failed Unpack is cleaned up too.
      temporaries[i].path = pattern;
      package.Unpack(i, temporaries[i].path);
    }
  } catch (...) {
    removeAll();
    throw;
  }

  // Every pack is whole on disk: now each takes its real name.
  std::set<std::filesystem::path> touched;
  try {
    for (std::size_t i = 0; i < packs.size(); ++i) {
      ImportedPack& entry = report.packs[i];
      if (entry.outcome == ImportedPack::Outcome::KeptNewer) continue;
      // When the exchange fails, for example because the installed folder has vanished since
      // planning, the pack goes on to the rename below.
      if (entry.outcome == ImportedPack::Outcome::Replaced && Exchange(temporaries[i].path, entry.destination) == 0) {
        temporaries[i].Remove();  // it now holds the old version
      } else {
        std::filesystem::path base = entry.destination;
        std::string name = FolderNameFor(entry.manifest.name);
        // The first try uses the planned name. If "Foo" is taken, number 1 leads to "Foo (2)",
        // then 2 to "Foo (3)"; an error other than a taken name ends the import.
        for (int number = 1; RenameNew(temporaries[i].path, entry.destination) != 0; ++number) {
          // Someone made that name meanwhile: take the next free one.
          if (errno != EEXIST && errno != ENOTEMPTY) FailErrno("cannot rename into", entry.destination, errno);
          if (number > MaxNumberedFolders) throw ImportError(ImportFailure::NotWritable, "no free folder name left for " + name);
          entry.destination = base.parent_path() / NumberedFolder(name, number + 1);
          entry.outcome = ImportedPack::Outcome::Added;
        }
        // The folder bears its real name now, so a later cleanup has nothing left to remove for
        // this slot.
        temporaries[i].path.clear();
      }
      // Being a set, it syncs a folder that received several packs just once.
      touched.insert(entry.destination.parent_path());
    }
  } catch (...) {
    removeAll();
    throw;
  }
  for (const std::filesystem::path& folder : touched) SyncFolder(folder);
  for (const ImportedPack& entry : report.packs) {
    engine::Log::Info(std::string(entry.outcome == ImportedPack::Outcome::KeptNewer ? "Newer pack kept -> "
                                                                                     : "Pack imported -> ") +
                      entry.manifest.name + " " + entry.manifest.version.ToString() + " " +
                      std::string(PackTypeName(entry.manifest.type)) + " " + entry.destination.string());
  }
  return report;
}

std::size_t GameImporter::RemoveTemporaryFolders(const std::filesystem::path& gameDataFolder) {
  std::size_t removed = 0;
  for (PackType type : AllTypes) {
    std::filesystem::path folder = gameDataFolder / PackFolderName(type);
    if (!IsRealFolder(folder)) continue;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::string name = it->path().filename().string();
      // The prefix test must stay ahead of OwnerIsRunning, which relies on it.
      if (!name.starts_with(TemporaryPrefix) || !IsRealFolder(it->path()) || OwnerIsRunning(name)) continue;
      Temporary temporary{it->path()};
      temporary.Remove();
      engine::Log::Info("Removed an unfinished import -> " + it->path().string());
      ++removed;
    }
  }
  return removed;
}

}  // namespace platform
