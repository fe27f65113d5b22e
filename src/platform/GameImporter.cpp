/*
 * Installs the packs of an add-on package into the game data folder, with a rollback when a step
 * fails. Import opens the package, makes the game folder and takes the lock; ImportLocked then
 * plans a destination for each pack, unpacks into temporary folders beside the final ones, syncs
 * the disk and renames the packs into place. Successful renames are recorded as Steps, which Undo
 * plays backwards when a later one fails. Old versions go to the keeper, if one is set, and are
 * deleted only after the last rename.
 */
#include "platform/GameImporter.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <unordered_map>

#include "engine/Log.h"
#include "platform/FileSystemCalls.h"

namespace platform {
namespace {

constexpr int MaxNumberedFolders = 1000;

[[noreturn]] void FailErrno(const std::string& what, const std::filesystem::path& path, int error) {
  throw ImportError(FailureOfErrno(error), what + " " + path.string() + ": " + std::strerror(error));
}

bool IsRealFolder(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// lstat makes a dangling symlink count as existing, so its name is not mistaken for a free one.
bool Exists(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// Makes the packs folder when missing; a symlink in its place is not followed.
void EnsurePacksFolder(const std::filesystem::path& folder) {
  // EEXIST also comes back for a file or a symlink, so the check below decides what is really
  // there. mkdir makes one level only; Import has made the game folder before.
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) FailErrno("cannot make the folder", folder, errno);
  if (!IsRealFolder(folder)) {
    throw ImportError(ImportFailure::NotWritable, folder.string() + " is not a folder (a symbolic link is not followed)");
  }
}

// For the name "Dragon", 1 gives "Dragon" and 2 gives "Dragon (2)".
std::string NumberedFolder(const std::string& name, int number) {
  return number < 2 ? name : name + " (" + std::to_string(number) + ")";
}

// IsTemporaryName accepts this shape and OwnerIsRunning reads the pid from it, so the three must
// change together. For pid 4321 the part after the prefix could be "4321-aB3dE9".
std::string TemporaryName() {
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string name = std::string(GameImporter::TemporaryPrefix) + std::to_string(::getpid()) + "-";
  // The minus one leaves out the string's closing zero byte, so 62 characters remain to draw from.
  for (int i = 0; i < 6; ++i) name += Letters[random() % (sizeof Letters - 1)];
  return name;
}

// A new, empty, private-to-this-import folder in `packs`, readable as every pack folder is.
std::filesystem::path MakeTemporaryFolder(const std::filesystem::path& packs) {
  for (int attempt = 0;; ++attempt) {
    std::filesystem::path path = packs / TemporaryName();
    if (::mkdir(path.c_str(), 0755) == 0) {
      ::chmod(path.c_str(), 0755);  // not narrowed by the umask: the game reads it as any pack
      return path;
    }
    // EEXIST only means that the random name is taken, so another is drawn; a different error, or
    // a clash on the 102nd try, fails the import.
    if (errno != EEXIST || attempt > 100) FailErrno("cannot make a folder in", packs, errno);
  }
}

// Durable on disk before anything is visible under its real name.
void SyncFileSystem(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) FailErrno("cannot open", folder, errno);
  int result = fscalls::Syncfs(fd);
  // close may change errno, so the error is saved first.
  int error = errno;
  ::close(fd);
  if (result != 0) FailErrno("cannot write to disk in", folder, error);
}

// Only warns, unlike SyncFileSystem: it runs after the renames, when the packs are in place and
// the import is no longer rolled back.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || fscalls::Fsync(fd) != 0) {
    engine::Log::Warning("Cannot sync the folder -> " + folder.string() + ": " + std::strerror(errno));
  }
  if (fd >= 0) ::close(fd);
}

void RemoveTree(const std::filesystem::path& path) {
  // An empty path marks a temporary that was never made or has already been moved into place.
  if (path.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(path, error);  // removes symlinks themselves, never what they point at
  if (error) engine::Log::Warning("Cannot remove a temporary pack folder -> " + path.string() + ": " + error.message());
}

// The words of a pack name that tell one pack from another: "Dragon Pets BP" and "Dragon Pets"
// share "dragon"; generic words and numbers do not count.
std::set<std::string> NameWords(std::string_view name) {
  // FolderNameFor turns a name with nothing left into "pack"; that word is listed here, so such a
  // name yields no words at all.
  static const std::set<std::string> Generic = {"bp", "rp", "pack", "packs", "behavior", "behaviour", "behaviors",
                                                "resource", "resources", "addon", "add", "on", "the", "a", "of",
                                                "by", "and", "mod", "skin", "skins", "texture", "textures"};
  std::set<std::string> words;
  std::string word;
  auto flush = [&] {
    // A word made of digits and the letter v alone is a number or a version, so "2" and "v2" are
    // dropped while "v2x" stays.
    bool number = !word.empty() && word.find_first_not_of("0123456789v") == std::string::npos;
    if (!word.empty() && !number && !Generic.count(word)) words.insert(word);
    word.clear();
  };
  const std::string folded = GameImporter::FolderNameFor(name);
  for (unsigned char c : folded) {
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters; counting them as letters keeps
    // words in other scripts whole.
    if (c >= 0x80 || std::isalnum(c)) {
      word += static_cast<char>(std::tolower(c));
    } else {
      flush();
    }
  }
  flush();
  return words;
}

// When either name has no telling words there is nothing to compare, so the answer is false.
// "Dragon Pets BP" and "Dragon Armor" share "dragon" and give false; "Dragon Pets" and "Furniture"
// give true.
bool CompletelyDifferent(std::string_view a, std::string_view b) {
  std::set<std::string> left = NameWords(a);
  std::set<std::string> right = NameWords(b);
  if (left.empty() || right.empty()) return false;
  for (const std::string& word : left) {
    if (right.count(word)) return false;
  }
  return true;
}

std::string Quoted(const PackManifest& manifest) {
  return "the " + std::string(PackTypeName(manifest.type)) + " pack \"" + manifest.name + "\" " + manifest.version.ToString();
}

// A step of the renames, undone in reverse when a later one fails.
struct Step {
  enum class Kind { Exchanged, Added, MovedAway } kind;
  std::filesystem::path a;  // Exchanged: the temporary; Added: the new folder; MovedAway: the old place
  std::filesystem::path b;  // Exchanged: the destination; Added: the temporary; MovedAway: where it went
};

// Goes backwards so that each rename meets the folders as its own step left them. A second
// exchange reverses the first; the other kinds are renamed back without overwriting. A step that
// cannot be undone is logged, and the remaining ones are still tried.
void Undo(const std::vector<Step>& steps) {
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    int result = 0;
    switch (step->kind) {
      case Step::Kind::Exchanged: result = fscalls::RenameExchange(step->a.c_str(), step->b.c_str()); break;
      case Step::Kind::Added: result = fscalls::RenameNoReplace(step->a.c_str(), step->b.c_str()); break;
      case Step::Kind::MovedAway: result = fscalls::RenameNoReplace(step->b.c_str(), step->a.c_str()); break;
    }
    if (result != 0) {
      engine::Log::Error("Cannot undo a step of a failed import -> " + step->a.string() + ": " + std::strerror(errno));
    }
  }
}

// Turns standard exceptions into an ImportError with the package name in front. An ImportError
// passes unchanged, so the nested Import calls do not add the name twice; bad_alloc needs its
// handler before std::exception, from which it derives.
template <typename Function>
auto Guarded(const std::string& name, Function&& function) {
  try {
    return function();
  } catch (const ImportError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw ImportError(ImportFailure::Unexpected, name + ": not enough memory");
  } catch (const std::exception& error) {
    throw ImportError(ImportFailure::Unexpected, name + ": " + error.what());
  }
}

}  // namespace

std::string ShownOnTerminal(std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // C1 controls in UTF-8 (C2 80 to C2 9F) act on some terminals as well.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // Moves i to the second byte of the pair, which would otherwise be copied raw in the next
      // round.
      auto code = static_cast<unsigned char>(text[++i]);
      shown += "\\u00";
      shown += Hex[code >> 4];
      shown += Hex[code & 15];
    } else if (c < 0x20 || c == 0x7F) {
      shown += "\\x";
      shown += Hex[c >> 4];
      shown += Hex[c & 15];
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

GameImporter::GameImporter(std::filesystem::path gameDataFolder, PackageLimits limits, std::string language)
    : gameDataFolder(std::move(gameDataFolder)), limits(limits), language(std::move(language)) {}

ImportReport GameImporter::Import(const std::filesystem::path& package, const ImportOptions& options) const {
  return Guarded(package.filename().string(), [&] {
    // Nested packages are inflated beside the packs, on the game's disk, when that folder is there.
    PackageContext context{language, IsRealFolder(gameDataFolder) ? gameDataFolder : std::filesystem::path(), options.cancel};
    AddonPackage opened = AddonPackage::Open(package, limits, context);
    return Import(opened, options);
  });
}

ImportReport GameImporter::Import(AddonPackage& package, const ImportOptions& options) const {
  return Guarded(package.Name(), [&] {
    std::error_code error;
    std::filesystem::create_directories(gameDataFolder, error);
    // create_directories is content with a symlink that leads to a folder; IsRealFolder is not.
    if (error || !IsRealFolder(gameDataFolder)) {
      throw ImportError(error ? FailureOfErrno(error.value()) : ImportFailure::NotWritable,
                        "cannot make the game folder " + gameDataFolder.string() +
                            (error ? ": " + error.message() : std::string(" (not a folder)")));
    }
    auto cancelled = [&] { return options.cancel && options.cancel->load(); };
    try {
      // The lock file lives in the game folder, so the folder has to be made first. The lock is
      // held until ImportLocked has returned or thrown, which covers planning, renames and
      // undoing.
      GameFolderLock lock(gameDataFolder, options.lockWait, options.cancel);
      return ImportLocked(package, options);
    } catch (const ImportError& failure) {
      // GameFolderLock reports a cancelled wait as Busy too, so the flag tells a stop from a lock
      // that someone else kept.
      if (failure.Failure() == ImportFailure::Busy && cancelled()) {
        throw ImportError(ImportFailure::Cancelled, package.Name() + ": stopped");
      }
      throw;
    }
  });
}

// Expects the lock to be held, since the plan relies on other importers leaving the folder alone
// until the renames. Up to the first rename a failure costs only the temporary folders; after it
// the recorded steps have to be undone as well.
ImportReport GameImporter::ImportLocked(AddonPackage& package, const ImportOptions& options) const {
  ImportReport report;
  report.package = package.Name();
  const std::vector<AddonPackage::Pack>& packs = package.Packs();

  // Plan every pack before writing anything; every kind of pack, for uuids used across kinds.
  const std::vector<InstalledPack> installed = InstalledPacks();
  std::unordered_map<std::string, std::vector<const InstalledPack*>> byUuid;
  // The pointers lead into installed, which must not change while byUuid is in use.
  for (const InstalledPack& pack : installed) byUuid[pack.manifest.uuid].push_back(&pack);
  // Destinations given to earlier packs of this import, which may not be on disk yet: two new
  // packs of one kind named "Dragon" get "Dragon" and "Dragon (2)".
  std::set<std::filesystem::path> planned;
  std::vector<std::filesystem::path> displaced(packs.size());  // forced over another kind: the old folder
  std::vector<PackManifest> replaced(packs.size());            // the installed manifest a pack replaces
  auto newFolder = [&](const PackManifest& manifest) {
    std::string name = FolderNameFor(manifest.name);
    for (int number = 1; number <= MaxNumberedFolders; ++number) {
      std::filesystem::path candidate = PacksFolder(manifest.type) / NumberedFolder(name, number);
      if (!Exists(candidate) && !planned.count(candidate)) return candidate;
    }
    throw ImportError(ImportFailure::NotWritable, report.package + ": no free folder name left for " + name);
  };
  for (std::size_t i = 0; i < packs.size(); ++i) {
    const PackManifest& manifest = packs[i].manifest;
    ImportedPack entry;
    entry.manifest = manifest;
    const InstalledPack* same = nullptr;
    const InstalledPack* conflict = nullptr;
    if (auto found = byUuid.find(manifest.uuid); found != byUuid.end()) {
      for (const InstalledPack* candidate : found->second) {
        // An equal uuid alone does not make an update: another kind, or a name that shares no
        // telling word, is taken as a different pack with the same uuid.
        bool other = candidate->manifest.type != manifest.type ||
                     CompletelyDifferent(candidate->manifest.name, manifest.name);
        if (!other && !same) same = candidate;
        if (other && !conflict) conflict = candidate;
      }
    }
    // With force, a pack of the same kind but another name is treated as the installed version and
    // exchanged in place. One of another kind lives in a different packs folder and goes through
    // displaced instead.
    if (!same && conflict && conflict->manifest.type == manifest.type && options.force) std::swap(same, conflict);
    if (same) {
      replaced[i] = same->manifest;
      entry.installedVersion = same->manifest.version;
      entry.destination = same->folder;
      // Only a strictly newer installed version is kept: an installed 1.2.0 stays when 1.1.0 comes
      // in, but is replaced by another 1.2.0. The force option does not change this comparison.
      entry.outcome = same->manifest.version > manifest.version ? ImportedPack::Outcome::KeptNewer
                                                                : ImportedPack::Outcome::Replaced;
    } else if (conflict && !options.force) {
      entry.outcome = ImportedPack::Outcome::Refused;
      entry.refusal = ImportFailure::UuidConflict;
      entry.destination = conflict->folder;
      entry.installedVersion = conflict->manifest.version;
      entry.reason = Quoted(manifest) + " has the uuid " + manifest.uuid + " of " + Quoted(conflict->manifest) +
                     ", installed in " + conflict->folder.string();
    } else {
      entry.destination = newFolder(manifest);
      if (conflict) {
        // Forced over a pack of another kind: it goes, so that one uuid keeps one folder.
        displaced[i] = conflict->folder;
        replaced[i] = conflict->manifest;
        entry.outcome = ImportedPack::Outcome::Replaced;
        entry.installedVersion = conflict->manifest.version;
      }
    }
    planned.insert(entry.destination);
    report.packs.push_back(std::move(entry));
  }

  auto writes = [&](std::size_t i) {
    return report.packs[i].outcome == ImportedPack::Outcome::Added ||
           report.packs[i].outcome == ImportedPack::Outcome::Replaced;
  };
  ImportProgress total;
  std::vector<AddonPackage::UnpackTarget> targets;
  std::vector<std::filesystem::path> temporaries(packs.size());
  struct Leftover {
    std::filesystem::path folder;  // an old version, removed once the new ones are in place
    std::filesystem::path original;
    // Points into replaced, which is sized once before planning and never grows, so the pointer
    // holds until the old version is dealt with.
    const PackManifest* manifest;
  };
  std::vector<Leftover> leftovers;
  auto removeTemporaries = [&] {
    for (std::filesystem::path& temporary : temporaries) {
      RemoveTree(temporary);
      temporary.clear();
    }
  };
  std::set<std::filesystem::path> touched;
  std::vector<Step> steps;
  try {
    for (std::size_t i = 0; i < packs.size(); ++i) {
      if (!writes(i)) continue;
      std::filesystem::path folder = PacksFolder(packs[i].manifest.type);
      EnsurePacksFolder(folder);
      // Made in the packs folder of its own kind, because a rename cannot cross file systems.
      temporaries[i] = MakeTemporaryFolder(folder);
      targets.push_back({i, temporaries[i]});
      total.filesTotal += packs[i].fileCount;
      total.bytesTotal += packs[i].bytes;
    }
    // Empty when each pack was refused or lost to a newer installed one; no temporary folder has
    // been made then.
    if (targets.empty()) return report;
    AddonPackage::UnpackControl control;
    control.cancel = options.cancel;
    control.progress = options.progress;
    package.Unpack(targets, control);
    if (options.cancel && options.cancel->load()) throw ImportError(ImportFailure::Cancelled, report.package + ": stopped");

    // Every pack is whole on disk, and stays so through a power cut: now each takes its real name.
    SyncFileSystem(gameDataFolder);
    // The last look at the cancel flag: from here on the renames run to their end or to an error.
    if (options.cancel && options.cancel->load()) throw ImportError(ImportFailure::Cancelled, report.package + ": stopped");
    for (std::size_t i = 0; i < packs.size(); ++i) {
      if (!writes(i)) continue;
      ImportedPack& entry = report.packs[i];
      if (displaced[i].empty() && entry.outcome == ImportedPack::Outcome::Replaced) {
        // One step, so the pack folder is never missing; when it cannot be done the import fails.
        if (fscalls::RenameExchange(temporaries[i].c_str(), entry.destination.c_str()) != 0) {
          FailErrno("cannot replace", entry.destination, errno);
        }
        // Recorded only once the rename has succeeded, so Undo does not try to reverse one that
        // failed.
        steps.push_back({Step::Kind::Exchanged, temporaries[i], entry.destination});
        leftovers.push_back({temporaries[i], entry.destination, &replaced[i]});  // it now holds the old version
      } else {
        const std::string name = FolderNameFor(entry.manifest.name);
        const std::filesystem::path base = entry.destination;
        // The count starts at 1 whatever number the plan chose: when "Dragon (3)" turns out to be
        // taken, the next try is "Dragon (2)", then "Dragon (3)" again, then "Dragon (4)". A taken
        // name just fails and is passed over.
        for (int number = 1; fscalls::RenameNoReplace(temporaries[i].c_str(), entry.destination.c_str()) != 0; ++number) {
          // Someone made that name meanwhile (the game, by hand): take the next free one.
          if (errno != EEXIST && errno != ENOTEMPTY) FailErrno("cannot rename into", entry.destination, errno);
          if (number > MaxNumberedFolders) throw ImportError(ImportFailure::NotWritable, "no free folder name left for " + name);
          entry.destination = base.parent_path() / NumberedFolder(name, number + 1);
        }
        steps.push_back({Step::Kind::Added, entry.destination, temporaries[i]});
        if (!displaced[i].empty()) {
          // The old folder gets a temporary name within its own packs folder, so
          // RemoveTemporaryFolders can clear it later if the process dies before the removal
          // below.
          std::filesystem::path away = displaced[i].parent_path() / TemporaryName();
          if (fscalls::RenameNoReplace(displaced[i].c_str(), away.c_str()) != 0) {
            FailErrno("cannot move away", displaced[i], errno);
          }
          steps.push_back({Step::Kind::MovedAway, displaced[i], away});
          leftovers.push_back({away, displaced[i], &replaced[i]});
          touched.insert(displaced[i].parent_path());
        }
      }
      // That name is now free or holds the old version, which steps and leftovers keep track of;
      // clearing the entry keeps removeTemporaries away from it.
      temporaries[i].clear();
      touched.insert(entry.destination.parent_path());
    }
  } catch (...) {
    Undo(steps);
    for (const Step& step : steps) {
      if (step.kind == Step::Kind::MovedAway) continue;  // back in its place
      RemoveTree(step.kind == Step::Kind::Exchanged ? step.a : step.b);
    }
    removeTemporaries();
    throw;
  }
  // The renames reach the disk too.
  for (const std::filesystem::path& folder : touched) SyncFolder(folder);
  SyncFolder(gameDataFolder);
  for (const Leftover& leftover : leftovers) {
    if (replacedPackKeeper) {
      try {
        // Runs before RemoveTree, while the old version is still on disk. A keeper may move the
        // folder away, as remove_all does not mind a missing path; when it throws, the import
        // still stands.
        replacedPackKeeper(leftover.folder, leftover.original, *leftover.manifest);
      } catch (const std::exception& error) {
        engine::Log::Warning("The replaced pack was not kept -> " + leftover.original.string() + ": " + error.what());
      }
    }
    RemoveTree(leftover.folder);
  }
  if (options.progress) {
    // Unpack was given the same callback; this closing call sends the full counts once the packs
    // are in place.
    total.filesDone = total.filesTotal;
    total.bytesDone = total.bytesTotal;
    options.progress(total);
  }
  for (const ImportedPack& entry : report.packs) {
    // Indexed by the numeric value of the outcome, so the texts must stay in the order of the
    // Outcome enumerators.
    static constexpr const char* Said[] = {"Pack imported -> ", "Pack replaced -> ", "Newer pack kept -> ", "Pack refused -> "};
    engine::Log::Info(Said[static_cast<int>(entry.outcome)] + ShownOnTerminal(entry.manifest.name) + " " +
                      ShownOnTerminal(entry.manifest.version.ToString()) + " " +
                      std::string(PackTypeName(entry.manifest.type)) + " " + ShownOnTerminal(entry.destination.string()) +
                      (entry.reason.empty() ? "" : ": " + ShownOnTerminal(entry.reason)));
  }
  return report;
}

}  // namespace platform
