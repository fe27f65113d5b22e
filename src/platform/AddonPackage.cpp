/*
 * Opens an add-on package as a zip archive, checks its entries before anything is written, and
 * unpacks the packs found in it. Open() and Read() look at the raw entry names, open the archive
 * with libzip and hand it to Load(), where AddArchive() validates the entries, parses the
 * manifests and goes one level into nested archives. Entry and byte totals run on across those
 * archives, so the limits hold for the package as a whole. A pack stores entry indexes into
 * archives that stay open, and Unpack() uses them later to stream the files through one shared
 * buffer. Failures are thrown as ImportError.
 */
#include "platform/AddonPackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace platform {
namespace {

constexpr std::size_t BufferSize = 1 << 20;
// A manifest is a few hundred bytes; anything far larger is not one.
constexpr std::uint64_t MaxManifestBytes = 1 << 20;
constexpr std::string_view ManifestName = "manifest.json";

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 127 would be as plain char.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Reads a little-endian number by starting at its last, most significant byte: 34 12 with count 2
// gives 0x1234. The caller makes sure that `count` bytes are there; 8 is the most that fits.
std::uint64_t Little(const unsigned char* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

// Reads `size` bytes at `offset`; false when the source is shorter.
using ByteReader = std::function<bool(std::uint64_t offset, std::size_t size, std::string& out)>;

// The entry names exactly as the central directory stores them. libzip turns a NUL inside a name
// into a space, which would hide it, so the names are looked at here first. Empty when the
// directory cannot be found: libzip then says what is wrong.
std::optional<std::vector<std::string>> RawEntryNames(const ByteReader& read, std::uint64_t fileSize) {
  // The fixed part of the end record, without the archive comment that may follow it.
  constexpr std::uint64_t EndRecordSize = 22;
  if (fileSize < EndRecordSize) return std::nullopt;
  // The comment's length is a 16-bit field, so the end record starts at most 22 + 65535 bytes
  // before the end of the file.
  std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, EndRecordSize + 0xFFFF);
  std::string tail;
  if (!read(fileSize - tailSize, tailSize, tail)) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(tail.data());
  std::optional<std::uint64_t> end;
  // Searches backwards, so the signature nearest the end wins. The first offset tried is tailSize
  // - 22, which leaves room for a whole record, and the decrement inside the condition ends the
  // loop after offset 0 without wrapping the unsigned counter.
  for (std::uint64_t at = tailSize - EndRecordSize + 1; at-- > 0;) {
    if (Little(bytes + at, 4) == 0x06054b50) {
      end = at;
      break;
    }
  }
  if (!end) return std::nullopt;
  std::uint64_t endOffset = fileSize - tailSize + *end;
  std::uint64_t count = Little(bytes + *end + 10, 2);
  std::uint64_t directorySize = Little(bytes + *end + 12, 4);
  // The directory is taken to end where the end record starts, so the stored offset is not needed
  // and data in front of the archive does no harm. With the end record at 1000 and a directory of
  // 200 bytes, it starts at 800.
  std::uint64_t directoryOffset = endOffset >= directorySize ? endOffset - directorySize : 0;
  // A field with all bits set means that the real value is in the Zip64 record.
  if (count == 0xFFFF || directorySize == 0xFFFFFFFF || Little(bytes + *end + 16, 4) == 0xFFFFFFFF) {
    // Zip64: the locator just before the end record points at the larger end record.
    std::string locator;
    if (endOffset < 20 || !read(endOffset - 20, 20, locator)) return std::nullopt;
    const auto* l = reinterpret_cast<const unsigned char*>(locator.data());
    if (Little(l, 4) != 0x07064b50) return std::nullopt;
    std::string record;
    // Bytes 8 to 15 of the locator hold the record's offset; 56 is the size of the record's fixed
    // part. Here the stored directory offset is used as it stands.
    if (!read(Little(l + 8, 8), 56, record)) return std::nullopt;
    const auto* r = reinterpret_cast<const unsigned char*>(record.data());
    if (Little(r, 4) != 0x06064b50) return std::nullopt;
    count = Little(r + 32, 8);
    directorySize = Little(r + 40, 8);
    directoryOffset = Little(r + 48, 8);
  }
  std::string directory;
  // The size comes from the archive, and a reader may allocate that much before it reads, so it is
  // first held against the size of the file.
  if (directorySize > fileSize || !read(directoryOffset, directorySize, directory)) return std::nullopt;
  std::vector<std::string> names;
  const auto* d = reinterpret_cast<const unsigned char*>(directory.data());
  std::uint64_t at = 0;
  while (names.size() < count) {
    // A directory header has 46 fixed bytes, followed by the name, the extra field and the
    // comment. With a 13-byte name and nothing else, the next header is 59 bytes further on.
    if (at + 46 > directory.size() || Little(d + at, 4) != 0x02014b50) return std::nullopt;
    std::uint64_t nameSize = Little(d + at + 28, 2);
    std::uint64_t extraSize = Little(d + at + 30, 2);
    std::uint64_t commentSize = Little(d + at + 32, 2);
    if (at + 46 + nameSize > directory.size()) return std::nullopt;
    // Built from a pointer and a length, so that a NUL inside the name is kept and can be found
    // later.
    names.emplace_back(directory.data() + at + 46, nameSize);
    at += 46 + nameSize + extraSize + commentSize;
  }
  return names;
}

bool IsDrivePrefix(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

// Folds "a//b/./c/" into "a/b/c"; the reason when the name could leave the folder it is unpacked in.
std::optional<std::string> Normalise(std::string_view name, std::string& reason) {
  if (name.find('\0') != std::string_view::npos) reason = "a NUL in the name";
  else if (name.find('\\') != std::string_view::npos) reason = "a backslash in the name";
  else if (!name.empty() && name.front() == '/') reason = "an absolute name";
  else if (IsDrivePrefix(name)) reason = "a drive prefix";
  // `reason` must be empty on entry: text left over from an earlier name would get this one
  // refused too.
  if (!reason.empty()) return std::nullopt;
  std::string normal;
  std::size_t start = 0;
  // With `<=`, a name that ends in a slash gets one last, empty part, which is skipped: "a/"
  // becomes "a". After the last part `start` is size + 1, which ends the loop.
  while (start <= name.size()) {
    std::size_t slash = std::min(name.find('/', start), name.size());
    std::string_view part = name.substr(start, slash - start);
    // Only a whole part counts, so "a/../b" is refused while "a..b" is an ordinary name.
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

// A full disk and a used-up quota both count as lack of space; any other error means the target
// cannot be written.
ImportFailure ErrnoFailure(int error) {
  return error == ENOSPC || error == EDQUOT ? ImportFailure::NoSpace : ImportFailure::NotWritable;
}

}  // namespace

PackageLimits PackageLimits::FromSettings(const engine::Settings& settings) {
  PackageLimits limits;
  auto read = [&](std::string_view key, std::uint64_t& value) {
    const std::string name(key);
    if (!settings.Has(name)) return;
    double configured = settings.GetDouble(name, static_cast<double>(value));
    // A value below 1 leaves the default in place, as does one that cannot be read, since the
    // default was passed as the fallback. Fractions are cut: 2.9 becomes 2.
    if (configured >= 1) value = static_cast<std::uint64_t>(configured);
  };
  read(ImportMaxEntriesKey, limits.maxEntries);
  read(ImportMaxUnpackedBytesKey, limits.maxUnpackedBytes);
  return limits;
}

// One open zip together with the memory it may read from. It is held through a unique_ptr, so
// neither moving the package nor growing `archives` changes the address of `bytes`, which libzip
// points into.
struct AddonPackage::Archive {
  std::string label;  // for messages: the package, or "package: nested.mcpack"
  std::string bytes;  // the nested package's bytes; libzip reads from them
  zip_t* zip = nullptr;
  // The body runs before the members are destroyed, so the zip is gone before the bytes it reads
  // from. Discarding closes it without writing anything back.
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

AddonPackage::AddonPackage() : buffer(new char[BufferSize]) {}
// Archive is complete only in this file, so the members that may have to destroy one are defined
// here.
AddonPackage::AddonPackage(AddonPackage&&) noexcept = default;
AddonPackage& AddonPackage::operator=(AddonPackage&&) noexcept = default;
AddonPackage::~AddonPackage() = default;

void AddonPackage::Fail(ImportFailure failure, const std::string& text) const {
  throw ImportError(failure, name + ": " + text);
}

namespace {

// Judges by the name alone, before anything is opened, and ignores case: "Map.MCWORLD" is refused
// as well.
void RefuseByExtension(std::string_view name) {
  std::string lower = Lower(name);
  if (EndsWith(lower, ".mcworld") || EndsWith(lower, ".mctemplate")) {
    throw ImportError(ImportFailure::NotAnAddon, std::string(name) + ": not an add-on package (a world or a template)");
  }
}

// `start`: the first bytes of the file, which tell a cut-off archive from something else.
[[noreturn]] void FailOpen(std::string_view name, int code, std::string_view start) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  // libzip reports "not a zip" when it finds no end record. If the file still begins with the
  // signature of a local entry, it is an archive that lost its tail, and the user is told so.
  if (code == ZIP_ER_NOZIP && start.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
    throw ImportError(ImportFailure::Damaged, std::string(name) + ": damaged or truncated archive (" + text + ")");
  }
  if (code == ZIP_ER_NOZIP) {
    throw ImportError(ImportFailure::NotAnAddon, std::string(name) + ": not an add-on package (not a zip archive)");
  }
  if (code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_MEMORY) {
    throw ImportError(ImportFailure::Damaged, std::string(name) + ": cannot be read (" + text + ")");
  }
  throw ImportError(ImportFailure::Damaged, std::string(name) + ": damaged archive (" + text + ")");
}

}  // namespace

AddonPackage AddonPackage::Open(const std::filesystem::path& file, const PackageLimits& limits) {
  std::string label = file.filename().string();
  RefuseByExtension(label);
  AddonPackage package;
  package.name = label;
  package.limits = limits;

  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw ImportError(ImportFailure::Damaged, label + ": cannot be read (" + std::strerror(errno) + ")");
  }
  struct stat status {};
  // The check is made on the open descriptor, so it describes the very file that is read below
  // even if the path changes meanwhile.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    throw ImportError(ImportFailure::NotAnAddon, label + ": not an add-on package (not a file)");
  }
  // pread() leaves the file position alone, so libzip gets the descriptor as it was opened. Short
  // reads go on where they stopped, and reaching the end of the file early gives false.
  ByteReader read = [fd](std::uint64_t offset, std::size_t size, std::string& out) {
    out.resize(size);
    std::size_t done = 0;
    while (done < size) {
      ssize_t got = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  };
  // Has to happen before zip_fdopen(), which takes the descriptor away from this function when it
  // succeeds.
  std::optional<std::vector<std::string>> raw = RawEntryNames(read, static_cast<std::uint64_t>(status.st_size));

  auto archive = std::make_unique<Archive>();
  archive->label = label;
  int code = 0;
  // libzip takes the descriptor over, on success only.
  archive->zip = zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive->zip) {
    // The descriptor still belongs to this function here. In a file of fewer than 4 bytes, the
    // unread rest of `start` stays zero and cannot match the zip signature.
    std::string start;
    read(0, 4, start);
    ::close(fd);
    FailOpen(label, code, start);
  }
  // The names are judged once libzip has accepted the archive, so a broken one is reported by
  // FailOpen() first.
  if (raw) {
    for (const std::string& entry : *raw) {
      if (entry.find('\0') != std::string::npos) package.Fail(ImportFailure::Unsafe, "an entry with a NUL in its name");
    }
  }
  package.Load(std::move(archive));
  return package;
}

namespace {

// Opens a zip held in memory. libzip neither copies nor frees the bytes, so the caller must keep
// them alive and in place for as long as the zip is open.
std::unique_ptr<zip_t, decltype(&zip_discard)> OpenBuffer(const std::string& bytes, std::string_view label) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    throw ImportError(ImportFailure::Damaged, std::string(label) + ": cannot be read");
  }
  // On success the zip owns the source. On failure the source is still ours, hence the
  // zip_source_free() below, and the code is read before the error is released.
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!zip) {
    int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    zip_source_free(source);
    FailOpen(label, code, bytes);
  }
  zip_error_fini(&error);
  return {zip, &zip_discard};
}

// Throws for a NUL in an entry name. When the directory cannot be found it passes silently, and
// OpenBuffer(), called next, reports what is wrong.
void CheckRawNames(const std::string& bytes, std::string_view label) {
  ByteReader read = [&bytes](std::uint64_t offset, std::size_t size, std::string& out) {
    // Subtracting after the first test avoids `offset + size`, which could overflow with a huge
    // offset taken from a Zip64 record.
    if (offset > bytes.size() || size > bytes.size() - offset) return false;
    out.assign(bytes, offset, size);
    return true;
  };
  if (auto raw = RawEntryNames(read, bytes.size())) {
    for (const std::string& entry : *raw) {
      if (entry.find('\0') != std::string::npos) {
        throw ImportError(ImportFailure::Unsafe, std::string(label) + ": an entry with a NUL in its name");
      }
    }
  }
}

}  // namespace

AddonPackage AddonPackage::Read(std::string bytes, std::string_view name, const PackageLimits& limits) {
  RefuseByExtension(name);
  AddonPackage package;
  package.name = std::string(name);
  package.limits = limits;
  auto archive = std::make_unique<Archive>();
  archive->label = package.name;
  // The bytes move to their final place before libzip is given a pointer to them; moving them
  // after OpenBuffer() could leave the zip with a dangling pointer.
  archive->bytes = std::move(bytes);
  CheckRawNames(archive->bytes, package.name);
  // From here the Archive's destructor discards the zip, also when Load() throws.
  archive->zip = OpenBuffer(archive->bytes, package.name).release();
  package.Load(std::move(archive));
  return package;
}

void AddonPackage::Load(std::unique_ptr<Archive> outer) {
  AddArchive(std::move(outer), true);
  if (packs.empty()) Fail(ImportFailure::NotAnAddon, "not an add-on package (no pack with a manifest.json in it)");
  // Compared once all archives are in, because the two packs may come from different nested
  // archives.
  std::set<std::string> uuids;
  for (const Pack& pack : packs) {
    if (!uuids.insert(pack.manifest.uuid).second) {
      Fail(ImportFailure::NotAnAddon, "two packs with the same uuid " + pack.manifest.uuid);
    }
  }
}

// Validates all entries of one archive, then records its packs and their files, and last calls
// itself for nested archives with `outer` false, which ends the nesting after one level. A throw
// leaves the package half filled; Open() and Read() let their local package go in that case.
void AddonPackage::AddArchive(std::unique_ptr<Archive> archive, bool outer) {
  const std::size_t archiveIndex = archives.size();
  // `archive` is null after the push_back, so the handle and the label are taken first. Packs
  // refer to their archive by its index.
  zip_t* zip = archive->zip;
  const std::string label = archive->label;
  archives.push_back(std::move(archive));
  auto fail = [&](ImportFailure failure, const std::string& text) {
    throw ImportError(failure, label + ": " + text);
  };

  zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count < 0) fail(ImportFailure::Damaged, "damaged archive");
  // The count runs on over nested archives: 10 entries outside and 500 in a nested pack make 510.
  // It is tested before the reserve() below, so a false count cannot ask for unlimited memory.
  entriesSeen += static_cast<std::uint64_t>(count);
  if (entriesSeen > limits.maxEntries) {
    fail(ImportFailure::TooLarge, "more than " + std::to_string(limits.maxEntries) + " entries");
  }

  struct Entry {
    std::string path;
    std::uint64_t index;
    std::uint64_t size;
    bool directory;
  };
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  std::map<std::string, bool> seen;  // normalised name -> directory
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
      fail(ImportFailure::Damaged, "damaged archive (entry " + std::to_string(i) + ")");
    }
    std::string_view rawName = stat.name;
    std::string reason;
    std::optional<std::string> normal = Normalise(rawName, reason);
    if (!normal) fail(ImportFailure::Unsafe, "entry \"" + std::string(rawName) + "\": " + reason);
    // Normalise() drops the closing slash, so the raw name has to be asked.
    bool directory = EndsWith(rawName, "/");

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
      // Archives made on Unix keep the file mode in the upper 16 bits: 0x81A40000 gives 0100644, a
      // regular file.
      mode_t mode = static_cast<mode_t>(attributes >> 16);
      if (S_ISLNK(mode)) fail(ImportFailure::Unsafe, "entry \"" + *normal + "\" is a symbolic link");
      // Some packers write permission bits without a file type; that is an ordinary file.
      if ((mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode)) {
        fail(ImportFailure::Unsafe, "entry \"" + *normal + "\" is not a file or a folder");
      }
      if (S_ISDIR(mode)) directory = true;
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
      fail(ImportFailure::Damaged, "entry \"" + *normal + "\" is encrypted");
    }
    if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0)) {
      fail(ImportFailure::Damaged, "entry \"" + *normal + "\" uses an unknown compression");
    }
    // A size libzip does not report counts as 0; reading such an entry later fails as soon as it
    // yields a byte.
    std::uint64_t size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    std::uint64_t packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    if (directory && size != 0) fail(ImportFailure::Damaged, "folder entry \"" + *normal + "\" has content");
    // Multiplying avoids a division by zero: an entry with 0 packed bytes passes only if its size
    // is 0 too.
    if (size > PackageLimits::MaxInflateRatio * packed) {
      fail(ImportFailure::TooLarge, "entry \"" + *normal + "\" inflates over " +
                                        std::to_string(PackageLimits::MaxInflateRatio) + " times (a zip bomb)");
    }
    // A nested archive counts twice, once as an entry and again through its contents: 5 MB that
    // hold 20 MB add 25 MB.
    bytesDeclared += size;
    if (bytesDeclared > limits.maxUnpackedBytes) {
      fail(ImportFailure::TooLarge, "more than " + std::to_string(limits.maxUnpackedBytes) + " bytes unpacked");
    }
    // emplace() keeps the first record, so `where->second` says what the name was before. A file
    // "a" followed by a folder "a/" is refused, while "a/" twice passes.
    auto [where, added] = seen.emplace(*normal, directory);
    // The same folder listed twice is harmless; any other repeat would write one name twice.
    if (!added && !(directory && where->second)) fail(ImportFailure::Unsafe, "duplicate entry \"" + *normal + "\"");
    entries.push_back({*normal, index, size, directory});
  }
  // A file may not also be a folder that other entries go into.
  for (const Entry& entry : entries) {
    // For "a/b/c" this looks up "a" and then "a/b". A parent that is not listed is fine, since
    // Unpack() makes it. Running after the loop above makes the order of entries irrelevant.
    for (std::size_t slash = entry.path.find('/'); slash != std::string::npos; slash = entry.path.find('/', slash + 1)) {
      auto parent = seen.find(entry.path.substr(0, slash));
      if (parent != seen.end() && !parent->second) {
        fail(ImportFailure::Unsafe, "duplicate entry \"" + parent->first + "\" (a file and a folder)");
      }
    }
  }

  // Reads one whole entry into memory. The limit is tested before the allocation, and the content
  // must match the declared size exactly.
  auto readEntry = [&](const Entry& entry, std::uint64_t limit) {
    if (entry.size > limit) fail(ImportFailure::TooLarge, "entry \"" + entry.path + "\" is too large");
    std::string content;
    zip_file_t* file = zip_fopen_index(zip, entry.index, 0);
    if (!file) fail(ImportFailure::Damaged, "entry \"" + entry.path + "\": " + zip_strerror(zip));
    content.resize(static_cast<std::size_t>(entry.size));
    std::uint64_t done = 0;
    while (true) {
      // One byte of room past the declared size shows an entry that yields more than it says.
      char extra;
      // With a declared size of 5, the read after the fifth byte goes into `extra`: 0 bytes end
      // the loop normally, 1 byte makes `done` 6 and the entry is refused.
      char* into = done < content.size() ? content.data() + done : &extra;
      std::uint64_t room = done < content.size() ? content.size() - done : 1;
      zip_int64_t got = zip_fread(file, into, room);
      if (got < 0) {
        std::string text = zip_file_strerror(file);
        zip_fclose(file);
        fail(ImportFailure::Damaged, "entry \"" + entry.path + "\": " + text);
      }
      if (got == 0) break;
      done += static_cast<std::uint64_t>(got);
      if (done > content.size()) {
        zip_fclose(file);
        fail(ImportFailure::Damaged, "entry \"" + entry.path + "\" is larger than it says");
      }
    }
    zip_fclose(file);
    if (done != content.size()) fail(ImportFailure::Damaged, "entry \"" + entry.path + "\" is shorter than it says");
    return content;
  };

  // Which roots hold a pack: the archive's own root, else each top-level folder with a manifest.
  std::vector<std::string> roots;
  // count() comes first because operator[] would add a missing name to `seen`. With a manifest at
  // the root the whole archive is one pack, and manifests in its folders are plain files of it.
  if (seen.count(std::string(ManifestName)) && !seen[std::string(ManifestName)]) {
    roots.push_back("");
  } else {
    std::set<std::string> folders;
    for (const Entry& entry : entries) {
      std::size_t slash = entry.path.find('/');
      // "pack/manifest.json" gives the root "pack/"; "a/b/manifest.json" lies too deep and gives
      // none. The set keeps the roots sorted.
      if (slash != std::string::npos && entry.path.substr(slash + 1) == ManifestName && !entry.directory) {
        folders.insert(entry.path.substr(0, slash + 1));
      }
    }
    roots.assign(folders.begin(), folders.end());
  }
  std::map<std::string, std::size_t> packOfRoot;
  for (const std::string& root : roots) {
    // Always finds an entry, since each root was derived from a manifest file in this list.
    auto manifestEntry = std::find_if(entries.begin(), entries.end(),
                                      [&](const Entry& entry) { return entry.path == root + std::string(ManifestName); });
    Pack pack;
    pack.archive = archiveIndex;
    try {
      pack.manifest = PackManifest::Parse(readEntry(*manifestEntry, MaxManifestBytes));
    } catch (const ImportError& error) {
      // Keeps the kind of failure and adds the folder, as an archive may hold several packs.
      fail(error.Failure(), (root.empty() ? std::string() : root) + error.what());
    }
    // The size before the push_back is the index the new pack will get.
    packOfRoot[root] = packs.size();
    packs.push_back(std::move(pack));
  }
  // The pointers stay valid because `entries` does not change any more; a nested call has a list
  // of its own.
  std::vector<const Entry*> nested;
  for (const Entry& entry : entries) {
    const std::string* owner = nullptr;
    for (const std::string& root : roots) {
      // The empty root owns everything. Folder roots end in a slash, so "pack/" does not claim
      // "packs/x", and no entry belongs to two of them. The entry "pack" itself is shorter than
      // its root and is left out, as the target folder stands for it.
      if (entry.path.compare(0, root.size(), root) == 0 && entry.path.size() > root.size()) owner = &root;
    }
    if (owner) {
      Pack& pack = packs[packOfRoot[*owner]];
      // Paths are stored relative to the pack: "pack/textures/a.png" becomes "textures/a.png".
      pack.files.push_back({entry.path.substr(owner->size()), entry.index, entry.size, entry.directory});
      pack.bytes += entry.size;
      continue;
    }
    std::string lower = Lower(entry.path);
    // A nested package counts only at the top level of the outer archive and outside any pack;
    // inside a pack it was already taken as one of its files above.
    if (outer && !entry.directory && entry.path.find('/') == std::string::npos &&
        (EndsWith(lower, ".mcpack") || EndsWith(lower, ".zip"))) {
      nested.push_back(&entry);
    }
    // Anything else outside a pack (a read-me, a picture) is not part of the game and stays out.
  }
  for (const Entry* entry : nested) {
    auto inner = std::make_unique<Archive>();
    inner->label = label + ": " + entry->path;
    std::uint64_t room = limits.maxUnpackedBytes;
    // The bytes are stored in `inner` before the zip is opened on them, for the same reason as in
    // Read().
    inner->bytes = readEntry(*entry, room);
    CheckRawNames(inner->bytes, inner->label);
    inner->zip = OpenBuffer(inner->bytes, inner->label).release();
    AddArchive(std::move(inner), false);
  }
}

// Writes one pack below `folder`, which must already exist, since only what lies under it is made
// here. When it throws, files written up to then stay behind for the caller to deal with. An index
// out of range throws std::out_of_range.
void AddonPackage::Unpack(std::size_t index, const std::filesystem::path& folder) {
  const Pack& pack = packs.at(index);
  const Archive& archive = *archives.at(pack.archive);
  auto fail = [&](ImportFailure failure, const std::string& text) {
    throw ImportError(failure, archive.label + ": " + text);
  };
  auto failErrno = [&](const std::string& what, const std::filesystem::path& path) {
    // Saved first, because building the message may change errno.
    int error = errno;
    fail(ErrnoFailure(error), what + " " + path.string() + ": " + std::strerror(error));
  };
  // Folders already made and checked in this call, so that a folder with many files costs one
  // mkdir() and one lstat().
  std::set<std::string> made;
  auto makeFolder = [&](const std::string& relative) {
    if (relative.empty() || made.count(relative)) return;
    std::filesystem::path path = folder / relative;
    // An existing name is no error yet; the lstat() below decides whether it is a real folder.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) failErrno("cannot make the folder", path);
    struct stat status {};
    // Only folders made here: a symlink in the way is never followed.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      fail(ImportFailure::Unsafe, "not a folder: " + path.string());
    }
    made.insert(relative);
  };
  auto makeParents = [&](const std::string& relative) {
    // For "a/b/c.txt" this makes "a" and then "a/b", as mkdir() creates one level at a time.
    for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
      makeFolder(relative.substr(0, slash));
    }
  };

  for (const File& file : pack.files) {
    // Done for each entry, because an archive may list a file before its folder or not list the
    // folder at all.
    makeParents(file.path);
    if (file.directory) {
      makeFolder(file.path);
      continue;
    }
    std::filesystem::path path = folder / file.path;
    // O_EXCL makes an existing file or link an error, so nothing is overwritten and the target
    // must not hold an earlier copy of the pack.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) failErrno("cannot write", path);
    zip_file_t* entry = zip_fopen_index(archive.zip, file.index, 0);
    if (!entry) {
      ::close(fd);
      fail(ImportFailure::Damaged, "entry \"" + file.path + "\": " + zip_strerror(archive.zip));
    }
    std::uint64_t done = 0;
    // Closes both handles before throwing. The message is passed in ready-made, so text taken from
    // `entry` is built while it is still open.
    auto stop = [&](ImportFailure failure, const std::string& text) {
      zip_fclose(entry);
      ::close(fd);
      fail(failure, text);
    };
    while (true) {
      zip_int64_t got = zip_fread(entry, buffer.get(), BufferSize);
      if (got < 0) stop(ImportFailure::Damaged, "entry \"" + file.path + "\": " + zip_file_strerror(entry));
      if (got == 0) break;
      done += static_cast<std::uint64_t>(got);
      // Runs on across calls for the same package, so the limit covers its packs together, and
      // unpacking one twice counts twice.
      bytesWritten += static_cast<std::uint64_t>(got);
      // What counts is what really comes out, not what the archive claims.
      if (done > file.size) stop(ImportFailure::Damaged, "entry \"" + file.path + "\" is larger than it says");
      if (bytesWritten > limits.maxUnpackedBytes) {
        stop(ImportFailure::TooLarge, "more than " + std::to_string(limits.maxUnpackedBytes) + " bytes unpacked");
      }
      const char* data = buffer.get();
      std::size_t left = static_cast<std::size_t>(got);
      while (left > 0) {
        // write() may take fewer bytes than asked, so the loop goes on with the rest of the
        // buffer.
        ssize_t wrote = ::write(fd, data, left);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) {
          // Closing the handles may overwrite errno, and failErrno() reads it, so the value is
          // kept and put back.
          int error = errno;
          zip_fclose(entry);
          ::close(fd);
          errno = error;
          failErrno("cannot write", path);
        }
        data += wrote;
        left -= static_cast<std::size_t>(wrote);
      }
    }
    zip_fclose(entry);
    // Some file systems report a failed write only on close, so the result counts as part of the
    // writing.
    if (::close(fd) != 0) failErrno("cannot write", path);
    if (done != file.size) fail(ImportFailure::Damaged, "entry \"" + file.path + "\" is shorter than it says");
  }
}

}  // namespace platform
