#include "engine/JsonEvents.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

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
    events.String(std::string(text, length));
    return true;
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    events.Key(std::string(text, length));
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

}  // namespace

JsonEventsResult ReadJsonEvents(std::string_view text, JsonEvents& events, int maxDepth) {
  Adapter adapter(events, maxDepth);
  rapidjson::MemoryStream stream(text.data(), text.size());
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

}  // namespace engine
