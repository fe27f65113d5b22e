#pragma once
// A one-pass reader for large JSON files (the catalogue, the locales): RapidJSON's SAX reader, which
// reads several times faster than building a document and keeps nothing of the text, drives a
// handler with the events below while it counts the nesting; past `maxDepth` it stops at once.
// Strings are checked to be UTF-8 and may hold any character, NUL included.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class JsonEvents {
 public:
  virtual ~JsonEvents() = default;
  // A number, true, false or null.
  virtual void Scalar() = 0;
  // The text is the reader's own and valid only during the call: a handler copies what it keeps.
  virtual void String(std::string_view value) = 0;
  virtual void Key(std::string_view value) = 0;
  // An object or an array begins (`depth`: the containers it is inside).
  virtual void Open(bool object, int depth) = 0;
  virtual void Close(int depth) = 0;
};

struct JsonEventsResult {
  bool complete = false;
  bool tooDeep = false;
  std::string error;  // why the text is not valid JSON
};

// Files up to this size are read whole: their size in memory while they are read, and strings and
// white space scanned 16 bytes at a time. Larger ones are read in pieces (only a window of the file
// is in memory at a time), so that a catalogue of a hundred thousand mods never is whole in memory.
inline constexpr std::size_t WholeJsonReadLimit = std::size_t{16} << 20;

// Reads `file` (BoundedFileReader) and drives `events`; throws FileReadError for a file that cannot
// be read or is larger than `maxBytes`. Either way of reading (whole up to `wholeLimit`) gives the
// same events and errors.
JsonEventsResult ReadJsonFileEvents(const std::filesystem::path& file, std::size_t maxBytes, JsonEvents& events,
                                    int maxDepth, std::size_t wholeLimit = WholeJsonReadLimit);

// Whether `text` is UTF-8 as RFC 3629 has it: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace engine
