#include "engine/JsonEvents.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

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
  explicit FileStream(BoundedFileReader& reader) : reader(reader), buffer(new char[BufferSize + 1]) { Fill(); }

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

template <typename Stream>
JsonEventsResult Read(Stream& stream, JsonEvents& events, int maxDepth) {
  Adapter adapter(events, maxDepth);
  rapidjson::Reader reader;
  // Iterative: no recursion however deep the text; UTF-8 checked; nothing may follow the value.
  rapidjson::ParseResult result =
      reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(stream, adapter);
  JsonEventsResult out;
  out.tooDeep = adapter.tooDeep;
  out.complete = !result.IsError();
  if (result.IsError() && !adapter.tooDeep) {
    out.error = std::string(rapidjson::GetParseError_En(result.Code())) + " (at byte " + std::to_string(result.Offset()) + ")";
  }
  return out;
}

}  // namespace

JsonEventsResult ReadJsonEvents(std::string_view text, JsonEvents& events, int maxDepth) {
  rapidjson::MemoryStream stream(text.data(), text.size());
  return Read(stream, events, maxDepth);
}

JsonEventsResult ReadJsonFileEvents(const std::filesystem::path& file, std::size_t maxBytes, JsonEvents& events,
                                    int maxDepth) {
  BoundedFileReader reader(file, maxBytes);
  FileStream stream(reader);
  return Read(stream, events, maxDepth);
}

}  // namespace engine
