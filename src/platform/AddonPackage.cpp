/*
 * Opens an add-on package from a file or from bytes and builds its list of packs, throwing
 * ImportError when a check fails. Open and Read both end in a descriptor that goes to AddArchive
 * as nesting level 0. AddArchive checks one archive's entries, finds the pack roots, reads their
 * manifests, shares the entries out among the packs and then calls itself for each nested package.
 * These calls share the members archives and packs and the running totals, so the entry limit
 * holds for all archives together.
 */
#include "platform/AddonPackage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <thread>
#include <unordered_set>

#include "engine/Log.h"
#include "platform/PackageEntries.h"
#include "platform/ZipArchive.h"

namespace platform {
namespace {

constexpr std::string_view ManifestName = "manifest.json";
constexpr std::string_view WorldMarker = "level.dat";

// The lambda takes unsigned char because std::tolower is undefined for the negative values that a
// plain char can have for bytes above 127.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// The size test comes first: without it the subtraction would wrap for a text shorter than the
// end.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string_view BaseName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Counts slashes, so a folder and a file in it are equally deep: "a/b/" and "a/b/manifest.json"
// both give 2, and the root "" gives 0.
int Depth(std::string_view path) { return static_cast<int>(std::count(path.begin(), path.end(), '/')); }

void RefuseByExtension(std::string_view name) {
  std::string lower = Lower(name);
  if (EndsWith(lower, ".mcworld")) {
    throw ImportError(ImportFailure::World, std::string(name) + ": a world, not an add-on; worlds are not imported");
  }
  if (EndsWith(lower, ".mctemplate")) {
    throw ImportError(ImportFailure::WorldTemplate,
                      std::string(name) + ": a world template, not an add-on; world templates are not imported");
  }
}

// An unnamed file in `folder` that vanishes with its descriptor, for a nested package.
int TemporaryFile(const std::filesystem::path& folder, const std::string& label) {
  std::filesystem::path where = folder.empty() ? std::filesystem::temp_directory_path() : folder;
  int fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string pattern = (where / ".modbay-nested-XXXXXX").string();
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    // mkostemp has put the real name into the pattern. Unlinking at once leaves the data reachable
    // through the descriptor alone.
    if (fd >= 0) ::unlink(pattern.c_str());
  }
  if (fd < 0) {
    int error = errno;
    throw ImportError(FailureOfErrno(error), label + ": cannot make a temporary file in " + where.string() + ": " +
                                                 std::strerror(error));
  }
  return fd;
}

}  // namespace

PackageLimits PackageLimits::FromSettings(const engine::Settings& settings) {
  PackageLimits limits;
  auto read = [&](std::string_view key, std::uint64_t& value, std::uint64_t high) {
    const std::string name(key);
    // Whole numbers in range only: a value a cast cannot hold would turn the limit into nonsense.
    double configured = settings.GetDoubleInRange(name, 1, static_cast<double>(high), static_cast<double>(value));
    // The cast drops a fraction: 2.5 becomes 2 and differs, so the default stays, while 200000
    // passes unchanged.
    if (configured != static_cast<double>(static_cast<std::uint64_t>(configured))) {
      engine::Log::Warning("Setting " + name + " must be a whole number; using the default " + std::to_string(value));
      return;
    }
    value = static_cast<std::uint64_t>(configured);
  };
  read(ImportMaxEntriesKey, limits.maxEntries, MaxEntriesSetting);
  read(ImportMaxUnpackedBytesKey, limits.maxUnpackedBytes, MaxUnpackedBytesSetting);
  return limits;
}

// The special members are defaulted here and not in the header, where ZipArchive is only declared:
// destroying the unique_ptrs needs its full definition.
AddonPackage::AddonPackage() = default;
AddonPackage::AddonPackage(AddonPackage&&) noexcept = default;
AddonPackage& AddonPackage::operator=(AddonPackage&&) noexcept = default;
AddonPackage::~AddonPackage() = default;

void AddonPackage::Fail(ImportFailure failure, const std::string& text) const {
  throw ImportError(failure, name + ": " + text);
}

AddonPackage AddonPackage::Open(const std::filesystem::path& file, const PackageLimits& limits,
                                const PackageContext& context) {
  std::string label = file.filename().string();
  RefuseByExtension(label);
  // Non-blocking, so that a named pipe without a writer cannot hold the open; refused just below.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    throw ImportError(ImportFailure::Damaged, label + ": cannot be read (" + std::strerror(errno) + ")");
  }
  struct stat status {};
  // Asks the open descriptor and not the path, so the file that is checked is the one that will be
  // read.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    throw ImportError(ImportFailure::NotAnAddon, label + ": not an add-on package (not a regular file)");
  }
  // AddArchive reads name, limits and context, so they are set before it is called.
  AddonPackage package;
  package.name = label;
  package.limits = limits;
  package.context = context;
  package.AddArchive(std::make_unique<ZipArchive>(fd, label, limits.maxEntries), 0);
  return package;
}

// Copies the bytes into an anonymous memory file, so that ZipArchive gets a descriptor just as it
// does from Open.
AddonPackage AddonPackage::Read(std::string bytes, std::string_view name, const PackageLimits& limits,
                                const PackageContext& context) {
  RefuseByExtension(name);
  const std::string label(name);
  int fd = ::memfd_create("modbay-package", MFD_CLOEXEC);
  if (fd < 0) throw ImportError(ImportFailure::Unexpected, label + ": cannot hold it (" + std::strerror(errno) + ")");
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    // Zero counts as a failure too, or the loop could go round without getting further.
    if (wrote <= 0) {
      ::close(fd);
      throw ImportError(ImportFailure::Unexpected, label + ": cannot hold it");
    }
    done += static_cast<std::size_t>(wrote);
  }
  AddonPackage package;
  package.name = label;
  package.limits = limits;
  package.context = context;
  package.AddArchive(std::make_unique<ZipArchive>(fd, label, limits.maxEntries), 0);
  return package;
}

// The order of the steps matters: this archive's packs are appended before its entries are shared
// out, because packOfRoot holds indices into packs, and nested archives come last and append
// theirs behind. On an exception the members stay half filled, and Open and Read let the whole
// object go.
void AddonPackage::AddArchive(std::unique_ptr<ZipArchive> archive, int nesting) {
  const std::size_t archiveIndex = archives.size();
  const std::string label = archive->Label();
  // The reference stays valid although archives grows in nested calls: the vector moves its
  // unique_ptrs, not the archives they point to.
  const ZipArchive& zip = *archive;
  archives.push_back(std::move(archive));
  auto fail = [&](ImportFailure failure, const std::string& text) {
    throw ImportError(failure, label + ": " + text);
  };
  // A running total over all archives: with the default limit, 60000 entries outside and 50000 in
  // a nested package make 110000 and are refused.
  entriesSeen += zip.Entries().size();
  if (entriesSeen > limits.maxEntries) {
    fail(ImportFailure::TooLarge, "more than " + std::to_string(limits.maxEntries) + " entries");
  }
  const std::vector<CheckedEntry> entries = CheckEntries(zip, limits, bytesDeclared);
  std::unordered_map<std::string_view, std::size_t> byName;
  byName.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) byName.emplace(entries[i].path, i);

  ZipInflater inflater;
  // Looks at the claimed size before reserving, so an entry that claims more than MaxManifestBytes
  // costs no memory. The inflater is a parameter because each thread brings its own.
  auto readSmall = [&](const CheckedEntry& entry, ZipInflater& with) {
    if (entry.size > MaxManifestBytes) {
      fail(ImportFailure::TooLarge, "entry \"" + entry.path + "\" is larger than " + std::to_string(MaxManifestBytes) + " bytes");
    }
    std::string content;
    content.reserve(static_cast<std::size_t>(entry.size));
    zip.Extract(entry.record, entry.path, with, [&](const char* data, std::size_t size) { content.append(data, size); },
                context.cancel);
    return content;
  };

  // Pack roots: the folders (or the root, "") that hold a manifest.json, shallowest first; a
  // manifest inside a pack is one of its files.
  std::vector<std::string_view> candidates;
  for (const CheckedEntry& entry : entries) {
    if (entry.directory || BaseName(entry.path) != ManifestName) continue;
    // The root keeps its slash: "packs/a/manifest.json" gives "packs/a/", and a manifest at the
    // top gives "".
    std::string_view root = std::string_view(entry.path).substr(0, entry.path.size() - ManifestName.size());
    // "a/b/c/d/" has depth 4 and is still accepted; one folder more is skipped, and only the first
    // such path is kept for the final message.
    if (Depth(root) > MaxPackDepth) {
      if (deepestManifest.empty()) {
        // Drops the package name, which Fail puts in front anyway. For the package "a.mcaddon" and
        // the label "a.mcaddon: x.mcpack", cutting 9 + 2 characters leaves "x.mcpack".
        deepestManifest = (label == name ? std::string() : label.substr(name.size() + 2) + ": ") + entry.path;
      }
      continue;
    }
    candidates.push_back(root);
  }
  // Shallow roots have to come first, so that an outer pack is known before the roots inside it
  // are tested. Stable sorting keeps the archive's order among equals.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](std::string_view a, std::string_view b) { return Depth(a) < Depth(b); });
  std::unordered_map<std::string_view, std::size_t> packOfRoot;
  packOfRoot.reserve(candidates.size());
  const std::vector<std::string> textFiles = PackTextFiles(context.language);
  // The root that owns `path`, if any: only the first MaxPackDepth + 1 prefixes can be one.
  auto ownerOf = [&](std::string_view path) -> const std::pair<const std::string_view, std::size_t>* {
    auto at = packOfRoot.find(std::string_view());
    if (at != packOfRoot.end()) return &*at;
    std::size_t slash = path.find('/');
    for (int depth = 0; depth <= MaxPackDepth && slash != std::string_view::npos; ++depth) {
      auto found = packOfRoot.find(path.substr(0, slash + 1));
      if (found != packOfRoot.end()) return &*found;
      slash = path.find('/', slash + 1);
    }
    return nullptr;
  };
  // Which roots make packs depends only on the shallower ones; reading their manifests depends
  // on nothing, so a package of very many packs reads them on several threads.
  std::vector<std::string_view> accepted;
  for (std::string_view root : candidates) {
    if (ownerOf(root)) continue;  // inside a pack already
    // The index the pack will have in packs once found is appended: with 3 packs there already,
    // the second accepted root gets 4. Nothing else may be added to packs in between.
    packOfRoot.emplace(root, packs.size() + accepted.size());
    accepted.push_back(root);
  }
  std::vector<Pack> found(accepted.size());
  std::vector<std::exception_ptr> failures(accepted.size());
  // Hands out the indices, so each pack is read by one thread, which alone writes its slots in
  // found and failures; they need no lock.
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  auto readPacks = [&](ZipInflater& with) {
    for (std::size_t k = next++; k < accepted.size() && !failed.load(std::memory_order_relaxed); k = next++) {
      try {
        if (k % 256 == 255 && context.cancel && context.cancel->load(std::memory_order_relaxed)) {
          fail(ImportFailure::Cancelled, "stopped");
        }
        Pack& pack = found[k];
        pack.archive = archiveIndex;
        pack.root = std::string(accepted[k]);
        const CheckedEntry& manifestEntry = entries[byName.at(pack.root + std::string(ManifestName))];
        try {
          pack.manifest = PackManifest::Parse(readSmall(manifestEntry, with));
        } catch (const ImportError& error) {
          fail(error.Failure(), pack.root + error.what());
        }
        // The first text file that exists wins, so the order given by PackTextFiles is the order
        // of preference.
        for (const std::string& textFile : textFiles) {
          auto text = byName.find(pack.root + textFile);
          if (text == byName.end() || entries[text->second].directory) continue;
          pack.manifest.ResolveTexts(PackTexts::Parse(readSmall(entries[text->second], with)));
          break;
        }
      } catch (...) {
        // An exception that left a helper thread would end the process, so it is kept here and
        // thrown again after the join.
        failures[k] = std::current_exception();
        failed = true;
      }
    }
  };
  // Below 1024 packs this thread works alone. The loop that starts helpers begins at 1 because
  // this thread counts as one.
  const unsigned threads = accepted.size() >= 1024 ? std::min(AddonPackage::MaxThreads, UsableCores()) : 1;
  std::vector<std::thread> helpers;
  try {
    for (unsigned i = 1; i < threads; ++i) {
      helpers.emplace_back([&] {
        ZipInflater own;
        readPacks(own);
      });
    }
  } catch (const std::system_error&) {
    // No more threads to be had: the ones there are do the work.
  }
  readPacks(inflater);
  for (std::thread& helper : helpers) helper.join();
  // The first failure in the archive's order, whichever thread met it.
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  packs.insert(packs.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));

  std::vector<const CheckedEntry*> nested;
  bool world = false;
  std::vector<std::string> worldFolders;  // where a level.dat is: "" or "My World/"
  for (const CheckedEntry& entry : entries) {
    if (const auto* owner = ownerOf(entry.path)) {
      Pack& pack = packs[owner->second];
      if (entry.path.size() == owner->first.size()) continue;  // the pack's own folder entry
      pack.files.push_back({entry.path.substr(owner->first.size()), entry.record, entry.size, entry.directory});
      pack.bytes += entry.size;
      if (!entry.directory) ++pack.fileCount;
      continue;
    }
    if (entry.directory) continue;
    const std::string lower = Lower(entry.path);
    if (EndsWith(lower, ".mcpack") || EndsWith(lower, ".zip")) {
      if (Depth(entry.path) <= MaxPackDepth) nested.push_back(&entry);
    } else if (BaseName(entry.path) == WorldMarker && Depth(entry.path) <= 1) {
      world = true;
      worldFolders.push_back(entry.path.substr(0, entry.path.size() - WorldMarker.size()));
    }
    // Anything else outside a pack (a read-me, a picture) is not part of the game and stays out.
  }
  // A world keeps the packs it uses in its own behavior_packs/ and resource_packs/ beside its
  // level.dat. Those are the world's, not an add-on: installed alone, they would leave the world
  // behind while the import reports success.
  auto inWorld = [&](const Pack& pack) {
    return std::any_of(worldFolders.begin(), worldFolders.end(), [&](const std::string& folder) {
      return pack.root.starts_with(folder + "behavior_packs/") || pack.root.starts_with(folder + "resource_packs/");
    });
  };
  // all_of is true for no packs at all, so a bare world is refused here. With nested packages the
  // answer waits until they have been read.
  if (nesting == 0 && world && nested.empty() && std::all_of(packs.begin(), packs.end(), inWorld)) {
    Fail(ImportFailure::World, "a world, not an add-on; worlds are not imported");
  }
  // The outer package is level 0, so packages at levels 1 and 2 are read and one found inside
  // level 2 is refused.
  if (!nested.empty() && nesting >= MaxNestingDepth) {
    fail(ImportFailure::TooLarge, "entry \"" + nested.front()->path + "\" is a package inside packages more than " +
                                      std::to_string(MaxNestingDepth) + " levels deep");
  }
  for (const CheckedEntry* entry : nested) {
    const std::string innerLabel = label + ": " + entry->path;
    int fd = TemporaryFile(context.scratchFolder, innerLabel);
    auto inner = std::unique_ptr<ZipArchive>();
    try {
      std::uint64_t written = 0;
      zip.Extract(entry->record, entry->path, inflater, [&](const char* data, std::size_t size) {
        for (std::size_t done = 0; done < size;) {
          ssize_t wrote = ::write(fd, data + done, size - done);
          if (wrote < 0 && errno == EINTR) continue;
          if (wrote < 0) {
            int error = errno;
            fail(FailureOfErrno(error), "cannot write a temporary file: " + std::string(std::strerror(error)));
          }
          done += static_cast<std::size_t>(wrote);
        }
        written += size;
      }, context.cancel);
      // Unpack starts its count from this total, so the temporary copies use up part of
      // maxUnpackedBytes.
      bytesWritten += written;
    } catch (...) {
      ::close(fd);
      throw;
    }
    AddArchive(std::make_unique<ZipArchive>(fd, innerLabel, limits.maxEntries), nesting + 1);
  }

  // Only the outermost call sees the packs of all archives; a nested package without a pack is no
  // failure by itself.
  if (nesting == 0) {
    if (packs.empty() && world) Fail(ImportFailure::World, "a world, not an add-on; worlds are not imported");
    if (packs.empty() && !deepestManifest.empty()) {
      Fail(ImportFailure::NotAnAddon, "not an add-on package (no pack at most " + std::to_string(MaxPackDepth) +
                                          " folders deep; " + deepestManifest + " is deeper)");
    }
    if (packs.empty()) Fail(ImportFailure::NotAnAddon, "not an add-on package (no pack with a manifest.json in it)");
    // Views into packs, which no longer changes at this point. The uuids must differ across nested
    // packages too.
    std::unordered_set<std::string_view> uuids;
    for (const Pack& pack : packs) {
      if (!uuids.insert(pack.manifest.uuid).second) {
        Fail(ImportFailure::NotAnAddon, "two packs with the same uuid " + pack.manifest.uuid);
      }
    }
  }
}

}  // namespace platform
