#include "engine/JsonEvents.h"

// Strings and white space scanned 16 bytes at a time where the text is in memory whole.
#if defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <cstring>
#include <memory>

#include "engine/BoundedFile.h"

namespace engine {
namespace {

class Adapter : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Adapter> {
 public:
  Adapter(JsonEvents& events, int maxDepth) : events(events), maxDepth(maxDepth) {}

  bool Null() { return Scalar(); }
  bool Bool(bool) { return Scalar(); }
  bool Int(int) { return Scalar(); }
  bool Uint(unsigned) { return Scalar(); }
  bool Int64(std::int64_t) { return Scalar(); }
  bool Uint64(std::uint64_t) { return Scalar(); }
  bool Double(double) { return Scalar(); }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    events.String(std::string_view(text, length));
    return true;
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    events.Key(std::string_view(text, length));
    return true;
  }
  bool StartObject() { return Open(true); }
  bool StartArray() { return Open(false); }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

  bool tooDeep = false;

 private:
  bool Scalar() {
    events.Scalar();
    return true;
  }
  bool Open(bool object) {
    if (depth + 1 > maxDepth) {
      tooDeep = true;
      return false;
    }
    events.Open(object, depth);
    ++depth;
    return true;
  }
  bool Close() {
    --depth;
    events.Close(depth);
    return true;
  }

  JsonEvents& events;
  int maxDepth;
  int depth = 0;
};

// A RapidJSON input stream over a BoundedFileReader, one buffer at a time. Like a memory stream it
// reads a NUL past the end.
class FileStream {
 public:
  using Ch = char;
  explicit FileStream(BoundedFileReader& reader) : reader(reader), buffer(new char[BufferSize + 1]) {
    current = end = buffer.get();
    Fill();
  }

  Ch Peek() const { return *current; }
  Ch Take() {
    Ch c = *current;
    if (current != end) {
      ++current;
      if (current == end) Fill();
    }
    return c;
  }
  std::size_t Tell() const { return before + static_cast<std::size_t>(current - buffer.get()); }

  // Only for in-place parsing, which this stream does not offer.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

 private:
  static constexpr std::size_t BufferSize = std::size_t{64} << 10;
  void Fill() {
    if (atEnd) return;
    before += static_cast<std::size_t>(end - buffer.get());
    std::size_t read = reader.Read(buffer.get(), BufferSize);
    atEnd = read == 0;
    current = buffer.get();
    end = current + read;
    *end = '\0';
  }

  BoundedFileReader& reader;
  std::unique_ptr<char[]> buffer;
  char* current = nullptr;
  char* end = nullptr;
  std::size_t before = 0;
  bool atEnd = false;
};

// Iterative: no recursion however deep the text; nothing may follow the value.
constexpr unsigned ParseFlags = rapidjson::kParseIterativeFlag;
// Strings checked to be UTF-8 as they are read.
constexpr unsigned ValidatingFlags = ParseFlags | rapidjson::kParseValidateEncodingFlag;

template <unsigned flags, typename Stream>
JsonEventsResult Read(Stream& stream, JsonEvents& events, int maxDepth) {
  Adapter adapter(events, maxDepth);
  rapidjson::Reader reader;
  rapidjson::ParseResult result = reader.Parse<flags>(stream, adapter);
  JsonEventsResult out;
  out.tooDeep = adapter.tooDeep;
  out.complete = !result.IsError();
  if (result.IsError() && !adapter.tooDeep) {
    out.error = std::string(rapidjson::GetParseError_En(result.Code())) + " (at byte " + std::to_string(result.Offset()) + ")";
  }
  return out;
}

// The whole file, then NUL bytes: one ends the text for the reader, and the 16-byte scans never
// look past the buffer.
struct WholeText {
  static constexpr std::size_t Padding = 16;
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
};

WholeText ReadWhole(BoundedFileReader& reader) {
  WholeText text;
  std::size_t capacity = reader.Size() + 1;
  text.data = std::make_unique_for_overwrite<char[]>(capacity + WholeText::Padding);
  for (;;) {
    std::size_t read = reader.Read(text.data.get() + text.size, capacity - text.size);
    text.size += read;
    if (read == 0) break;
    if (text.size == capacity) {
      // The file grew since it was opened (the reader still holds it to its cap).
      auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2 + WholeText::Padding);
      std::memcpy(larger.get(), text.data.get(), text.size);
      text.data = std::move(larger);
      capacity *= 2;
    }
  }
  std::memset(text.data.get() + text.size, 0, capacity - text.size + WholeText::Padding);
  return text;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p != end) {
    // Plain ASCII eight bytes at a time.
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        p += 8;
        continue;
      }
    }
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    // The second byte's range depends on the lead byte (RFC 3629, section 4); later ones are 80..BF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end - p) < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (std::size_t i = 2; i < length; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += length;
  }
  return true;
}

JsonEventsResult ReadJsonFileEvents(const std::filesystem::path& file, std::size_t maxBytes, JsonEvents& events,
                                    int maxDepth, std::size_t wholeLimit) {
  BoundedFileReader reader(file, maxBytes);
  if (reader.Size() > wholeLimit) {
    FileStream stream(reader);
    return Read<ValidatingFlags>(stream, events, maxDepth);
  }
  WholeText text = ReadWhole(reader);
  // In place: each string is decoded where it stands and handed on from there, not copied first.
  rapidjson::InsituStringStream stream(text.data.get());
  // Text that is UTF-8 throughout is read without checking each string again, which lets the
  // reader scan strings 16 bytes at a time; any other text is read checking, so that it is refused
  // just as the checking reader refuses it.
  if (IsValidUtf8(std::string_view(text.data.get(), text.size))) {
    return Read<ParseFlags | rapidjson::kParseInsituFlag>(stream, events, maxDepth);
  }
  return Read<ValidatingFlags | rapidjson::kParseInsituFlag>(stream, events, maxDepth);
}

}  // namespace engine
