/*
 * Reads a zip's central directory once, at construction, into entry records, and later streams
 * single entries to a sink. ReadDirectory searches for the end record from the back of the file,
 * follows zip64 where needed and checks that each entry lies before the directory. Extract checks
 * again once the local header shows where the data really starts. Extraction changes nothing in
 * the archive and pread does not move the file offset, so the state that varies lives in the
 * caller's ZipInflater.
 */
#include "platform/ZipArchive.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// These signatures are compared after Little has read them: the bytes 50 4b 05 06, "PK" first,
// become 0x06054b50.
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t End64Signature = 0x06064b50;
constexpr std::uint32_t End64LocatorSignature = 0x07064b50;
constexpr std::uint32_t DirectorySignature = 0x02014b50;
constexpr std::uint32_t LocalSignature = 0x04034b50;
// The record sizes cover the fixed part only; names, extra fields and comments follow it.
constexpr std::uint64_t EndRecordSize = 22;
constexpr std::uint64_t DirectoryRecordSize = 46;
constexpr std::uint64_t LocalRecordSize = 30;
// Bounds each read and both inflater buffers, and keeps piece lengths well within zlib's uInt.
constexpr std::size_t PieceSize = 256 << 10;
// 100,000 entries with long names fit many times over; a directory larger than this is a trap for
// memory, not an add-on.
constexpr std::uint64_t MaxDirectoryBytes = std::uint64_t{32} << 20;

// Starts from the last byte, the most significant one: 34 12 gives 0x12, then 0x1234. The unsigned
// char cast keeps bytes above 127 from being sign-extended over the rest. A count above 8 would
// not fit the result.
std::uint64_t Little(const char* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

struct ZipInflater::State {
  z_stream stream{};
  // Set once inflateInit2 has succeeded. It tells Extract to reset rather than start again, and
  // the destructor whether there is anything to end.
  bool ready = false;
  std::unique_ptr<char[]> in{new char[PieceSize]};
  std::unique_ptr<char[]> out{new char[PieceSize]};
  ~State() {
    if (ready) inflateEnd(&stream);
  }
};

ZipInflater::ZipInflater() : state(std::make_unique<State>()) {}
// Defaulted here and not in the header, because unique_ptr needs the complete State to delete it.
ZipInflater::~ZipInflater() = default;

ZipArchive::ZipArchive(int descriptor, std::string name, std::uint64_t maxEntries) : fd(descriptor), label(std::move(name)) {
  try {
    ReadDirectory(maxEntries);
  } catch (...) {
    // No destructor runs for an object whose constructor throws: the descriptor is closed here.
    ::close(fd);
    throw;
  }
}

void ZipArchive::ReadDirectory(std::uint64_t maxEntries) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) Fail(ImportFailure::Damaged, std::string("cannot be read (") + std::strerror(errno) + ")");
  fileSize = static_cast<std::uint64_t>(status.st_size);
  char start[4] = {};
  const bool looksLikeZip = ReadAt(0, 4, start) && Little(start, 4) == LocalSignature;
  // Both branches throw, so the code after each broken(...) call may take the tested condition as
  // settled. The first four bytes only choose which error is reported.
  auto broken = [&](const std::string& what) {
    if (looksLikeZip) Fail(ImportFailure::Damaged, "damaged or truncated archive (" + what + ")");
    Fail(ImportFailure::NotAnAddon, "not an add-on package (not a zip archive)");
  };

  // The end record sits in the last 64 KiB + 22 bytes (its comment is at most 64 KiB).
  if (fileSize < EndRecordSize) broken("too short");
  const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, EndRecordSize + 0xFFFF);
  std::string tail(tailSize, '\0');
  if (!ReadAt(fileSize - tailSize, tailSize, tail.data())) broken("cannot read its end");
  std::uint64_t end = tailSize;
  // The decrement happens in the test, so the first position tried is tailSize - 22 and the last
  // is 0. A 22-byte file starts at 1 and tries position 0 once.
  for (std::uint64_t at = tailSize - EndRecordSize + 1; at-- > 0;) {
    // The signature can also occur inside a comment, so the comment length is required to fit in
    // what remains. Bytes after the comment are tolerated.
    if (Little(tail.data() + at, 4) == EndSignature && at + EndRecordSize + Little(tail.data() + at + 20, 2) <= tailSize) {
      end = at;
      break;
    }
  }
  // A match is at most tailSize - 22, so tailSize itself can stand for "not found".
  if (end == tailSize) broken("no central directory");
  const char* record = tail.data() + end;
  const std::uint64_t endOffset = fileSize - tailSize + end;
  if (Little(record + 4, 2) != 0 || Little(record + 6, 2) != 0) broken("a multi-part archive");
  std::uint64_t count = Little(record + 10, 2);
  std::uint64_t directorySize = Little(record + 12, 4);
  std::uint64_t directoryOffset = Little(record + 16, 4);
  if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
    // Zip64: the locator just before the end record points at the larger end record.
    char locator[20];
    if (endOffset < 20 || !ReadAt(endOffset - 20, 20, locator) || Little(locator, 4) != End64LocatorSignature) {
      broken("no zip64 end record");
    }
    char large[56];
    const std::uint64_t largeOffset = Little(locator + 8, 8);
    if (largeOffset > endOffset || !ReadAt(largeOffset, 56, large) || Little(large, 4) != End64Signature) {
      broken("no zip64 end record");
    }
    count = Little(large + 32, 8);
    directorySize = Little(large + 40, 8);
    directoryOffset = Little(large + 48, 8);
  }
  if (count > maxEntries) {
    Fail(ImportFailure::TooLarge, "more than " + std::to_string(maxEntries) + " entries");
  }
  // Written with subtraction and division so that huge zip64 values cannot overflow. Three entries
  // need at least 138 bytes: 137 / 46 is 2, which is less than 3, and is refused.
  if (directoryOffset > fileSize || directorySize > fileSize - directoryOffset || directorySize / DirectoryRecordSize < count) {
    broken("the central directory lies outside the file");
  }
  // Has to come before the string below is allocated, as the size is taken from the file.
  if (directorySize > MaxDirectoryBytes) {
    Fail(ImportFailure::TooLarge, "a central directory larger than " + std::to_string(MaxDirectoryBytes >> 20) + " MiB");
  }
  // Extract uses this as the end of the area where entry data may lie.
  directoryStart = directoryOffset;
  std::string directory(directorySize, '\0');
  if (!ReadAt(directoryOffset, directorySize, directory.data())) broken("cannot read the central directory");

  entries.reserve(count);
  std::uint64_t at = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string where = "entry " + std::to_string(i);
    if (at + DirectoryRecordSize > directorySize || Little(directory.data() + at, 4) != DirectorySignature) {
      broken("the central directory is cut at " + where);
    }
    const char* d = directory.data() + at;
    const std::uint64_t nameSize = Little(d + 28, 2);
    const std::uint64_t extraSize = Little(d + 30, 2);
    const std::uint64_t commentSize = Little(d + 32, 2);
    // Checked before the name and extra field are read, and it also keeps `at` within the
    // directory for the next round.
    if (at + DirectoryRecordSize + nameSize + extraSize + commentSize > directorySize) {
      broken("the central directory is cut at " + where);
    }
    ZipEntryRecord entry;
    entry.system = static_cast<std::uint8_t>(Little(d + 5, 1));
    entry.flags = static_cast<std::uint16_t>(Little(d + 8, 2));
    entry.method = static_cast<std::uint16_t>(Little(d + 10, 2));
    entry.crc = static_cast<std::uint32_t>(Little(d + 16, 4));
    entry.packedSize = Little(d + 20, 4);
    entry.size = Little(d + 24, 4);
    entry.attributes = static_cast<std::uint32_t>(Little(d + 38, 4));
    entry.localHeader = Little(d + 42, 4);
    entry.name.assign(d + DirectoryRecordSize, nameSize);
    // Zip64 sizes and offset, in this order, for each field that is all ones above.
    const char* extra = d + DirectoryRecordSize + nameSize;
    for (std::uint64_t e = 0; e + 4 <= extraSize;) {
      const std::uint64_t id = Little(extra + e, 2);
      const std::uint64_t length = Little(extra + e + 2, 2);
      if (e + 4 + length > extraSize) break;
      if (id == 0x0001) {
        const char* field = extra + e + 4;
        std::uint64_t left = length;
        for (std::uint64_t* value : {&entry.size, &entry.packedSize, &entry.localHeader}) {
          // Only a field that is all ones has a value here. If just packedSize is, the first eight
          // bytes belong to it and not to size.
          if (*value != 0xFFFFFFFF) continue;
          if (left < 8) broken("a short zip64 field at " + where);
          *value = Little(field, 8);
          field += 8;
          left -= 8;
        }
      }
      e += 4 + length;
    }
    // The first test keeps the subtraction in the second from wrapping. The local header's own
    // length is not counted yet; Extract does that.
    if (entry.localHeader >= directoryOffset || entry.packedSize > directoryOffset - entry.localHeader) {
      broken("the data of " + where + " lies outside the file");
    }
    entries.push_back(std::move(entry));
    at += DirectoryRecordSize + nameSize + extraSize + commentSize;
  }
}

ZipArchive::~ZipArchive() {
  if (fd >= 0) ::close(fd);
}

void ZipArchive::Fail(ImportFailure failure, const std::string& text) const { throw ImportError(failure, label + ": " + text); }

// Reads until the size is reached, the file ends or an error occurs, and returns what it got.
// Extract needs this for its first read, whose guessed length may run past the end of a small
// archive.
std::size_t ZipArchive::ReadSome(std::uint64_t offset, std::size_t size, char* into) const {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// All or nothing, unlike ReadSome: end of file before `size` bytes is a failure. A size of 0
// succeeds without reading.
bool ZipArchive::ReadAt(std::uint64_t offset, std::size_t size, char* into) const {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

void ZipArchive::Extract(std::size_t index, std::string_view shown, ZipInflater& inflater, const Sink& sink,
                         const std::atomic<bool>* cancel) const {
  const ZipEntryRecord& entry = entries.at(index);
  auto damaged = [&](const std::string& what) {
    Fail(ImportFailure::Damaged, "entry \"" + std::string(shown) + "\" " + what);
  };
  auto checkCancel = [&] {
    // Relaxed order is enough, because the flag carries no other data with it.
    if (cancel && cancel->load(std::memory_order_relaxed)) Fail(ImportFailure::Cancelled, "stopped");
  };
  ZipInflater::State& state = *inflater.state;
  // The local header and, for a small entry, all its data in one read.
  const std::size_t want = static_cast<std::size_t>(
      std::min<std::uint64_t>(PieceSize, LocalRecordSize + entry.name.size() + 64 + entry.packedSize));
  const std::size_t got = ReadSome(entry.localHeader, want, state.in.get());
  const char* local = state.in.get();
  if (got < LocalRecordSize || Little(local, 4) != LocalSignature) damaged("has no local header");
  // The lengths come from the local header because its extra field may differ from the one in the
  // directory.
  const std::uint64_t dataStart = entry.localHeader + LocalRecordSize + Little(local + 26, 2) + Little(local + 28, 2);
  if (dataStart > directoryStart || entry.packedSize > directoryStart - dataStart) damaged("lies outside the file");
  const std::uint64_t readEnd = entry.localHeader + got;
  // The part of the data that the first read already holds. With the header at 1000, 204 bytes
  // read and data from 1040, 164 bytes follow and min(164, 100) leaves 100. It is 0 when the name
  // and extra field outrun the read.
  const std::uint64_t buffered = readEnd > dataStart ? std::min(readEnd - dataStart, entry.packedSize) : 0;
  // At most 30 + 2 * 65535 = 131,100 bytes in, so the pointer stays inside the 256 KiB buffer even
  // when nothing is buffered.
  const char* bufferedData = state.in.get() + (dataStart - entry.localHeader);

  uLong crc = crc32(0, nullptr, 0);
  std::uint64_t produced = 0;
  // The sink gets each piece before the checksum is known, so a caller must not treat the content
  // as good until Extract returns.
  auto give = [&](const char* data, std::size_t size) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
    produced += size;
    sink(data, size);
  };
  const char* larger = "is larger than it says";

  if (entry.method == 0) {
    // Stored data is not packed, so both sizes have to agree before anything is handed out.
    if (entry.packedSize > entry.size) damaged(larger);
    if (entry.packedSize < entry.size) damaged("is shorter than it says");
    if (buffered > 0) give(bufferedData, static_cast<std::size_t>(buffered));
    for (std::uint64_t done = buffered; done < entry.size;) {
      checkCancel();
      const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(PieceSize, entry.size - done));
      if (!ReadAt(dataStart + done, piece, state.out.get())) damaged("is cut short");
      give(state.out.get(), piece);
      done += piece;
    }
  } else if (entry.method == 8) {
    z_stream& stream = state.stream;
    if (!state.ready) {
      // Negative window bits select raw deflate: zip entries carry no zlib header or trailer.
      if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) Fail(ImportFailure::Unexpected, "cannot start inflating");
      state.ready = true;
    } else {
      // Clears what the last entry left, even one that failed midway, and keeps zlib's
      // allocations.
      inflateReset(&stream);
    }
    // Counts packed bytes read from the file, not those inflate has used.
    std::uint64_t consumed = buffered;
    bool ended = false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bufferedData));
    stream.avail_in = static_cast<uInt>(buffered);
    while (!ended) {
      checkCancel();
      // Refilled only when inflate has used everything, since new input overwrites the same
      // buffer.
      if (stream.avail_in == 0 && consumed < entry.packedSize) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(PieceSize, entry.packedSize - consumed));
        if (!ReadAt(dataStart + consumed, piece, state.in.get())) damaged("is cut short");
        consumed += piece;
        stream.next_in = reinterpret_cast<Bytef*>(state.in.get());
        stream.avail_in = static_cast<uInt>(piece);
      }
      // Room for exactly what is claimed, and one byte more to see an entry that yields more.
      const std::uint64_t room = entry.size - produced;
      char extra = 0;
      // For a claimed size of 5, the first passes have room for 5 bytes. Once those are out,
      // output goes to `extra`, and a single byte there proves the claim wrong. An entry of size 0
      // starts in this state.
      const bool atClaim = room == 0;
      stream.next_out = reinterpret_cast<Bytef*>(atClaim ? &extra : state.out.get());
      stream.avail_out = atClaim ? 1 : static_cast<uInt>(std::min<std::uint64_t>(PieceSize, room));
      const uInt before = stream.avail_out;
      const uInt inBefore = stream.avail_in;
      const int result = inflate(&stream, Z_NO_FLUSH);
      const std::size_t got = before - stream.avail_out;
      // Z_BUF_ERROR is not in this list: it only means that this call could make no progress.
      if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_MEM_ERROR) damaged("is damaged (" + std::string(stream.msg ? stream.msg : "bad data") + ")");
      if (atClaim && got > 0) damaged(larger);
      if (got > 0) give(state.out.get(), got);
      if (result == Z_STREAM_END) {
        ended = true;
      } else if (got == 0 && stream.avail_in == inBefore && (consumed >= entry.packedSize || result == Z_BUF_ERROR) &&
                 stream.avail_in == 0) {
        damaged("is cut short");
      }
    }
  } else {
    damaged("uses an unknown compression");
  }
  // Catches a deflate stream that ended properly but early.
  if (produced < entry.size) damaged("is shorter than it says");
  if (static_cast<std::uint32_t>(crc) != entry.crc) damaged("is damaged (its checksum does not match)");
}

}  // namespace platform
