#pragma once
// Reading files that anyone could have put in our way: only regular files (a FIFO would block the
// start, a device or a link to one never ends), never more than a size cap, and JSON never nested
// deeper than its readers and writers can follow without running out of stack.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Preferences and settings.
inline constexpr std::size_t SmallFileLimit = std::size_t{1} << 20;
// Layout data, locales, the catalogue, automation flows.
inline constexpr std::size_t DataFileLimit = std::size_t{16} << 20;
// The catalogue and the locale files: a catalogue of a hundred thousand mods with its texts, with
// room to spare. Their readers keep no copy of the text per entry.
inline constexpr std::size_t CatalogueFileLimit = std::size_t{256} << 20;
// Preferences and settings are flat records; anything deeper than this is not ours.
inline constexpr int RecordDepthLimit = 64;
// Layout data and other structured files: generous, still far from the stack's end.
inline constexpr int DataDepthLimit = 1024;

class FileReadError : public std::runtime_error {
 public:
  enum class Kind { Unreadable, NotRegular, TooLarge, TooDeep, NotJson };
  FileReadError(Kind kind, std::string path, std::string reason)
      : std::runtime_error(path + ": " + reason), kind(kind), path(std::move(path)), reason(std::move(reason)) {}
  Kind What() const { return kind; }
  const std::string& Path() const { return path; }
  const std::string& Reason() const { return reason; }

 private:
  Kind kind;
  std::string path;
  std::string reason;
};

// The whole content of `file`. Throws FileReadError when it is missing, not a regular file,
// larger than `maxBytes` or cannot be read.
std::string ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes);

// A file read piece by piece, with the checks of ReadBoundedFile, for readers that need only a
// window of it at a time (a catalogue of a hundred thousand mods is never whole in memory).
class BoundedFileReader {
 public:
  // Opens `file`; throws FileReadError when it is missing, not a regular file or larger than `maxBytes`.
  BoundedFileReader(const std::filesystem::path& file, std::size_t maxBytes);
  ~BoundedFileReader();
  BoundedFileReader(const BoundedFileReader&) = delete;
  BoundedFileReader& operator=(const BoundedFileReader&) = delete;
  // Up to `size` bytes into `data`; 0 at the end. Throws FileReadError when the file cannot be read
  // or has grown past the cap since it was opened.
  std::size_t Read(char* data, std::size_t size);
  // The file's size when it was opened.
  std::size_t Size() const { return size; }

 private:
  std::string shown;
  std::size_t maxBytes;
  std::size_t size = 0;
  std::size_t total = 0;
  int fd = -1;
};

// Pictures and sounds: far beyond any of ours.
inline constexpr std::size_t MediaFileLimit = std::size_t{64} << 20;

// At most the first `count` bytes of `file`, with the same checks as ReadBoundedFile (the size cap
// aside): for readers that only need a file's header.
std::string ReadFileStart(const std::filesystem::path& file, std::size_t count);

// The deepest nesting of arrays and objects in a JSON text (brackets inside strings do not count).
// Counting stops once `limit` is passed, so the answer is at most limit + 1.
int JsonNestingDepth(std::string_view text, int limit);

// Parses JSON text in one pass that also counts the nesting; throws FileReadError(shown, ...) for
// text nested deeper than `maxDepth` (at the first bracket past it, nothing deeper is built) or not
// valid JSON.
nlohmann::json ParseBoundedJson(std::string_view text, int maxDepth, const std::string& shown);

// ReadBoundedFile then ParseBoundedJson, naming the file in every error.
nlohmann::json ReadBoundedJson(const std::filesystem::path& file, std::size_t maxBytes, int maxDepth);

}  // namespace engine
