#include "engine/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/FileDescriptor.h"

namespace engine {
namespace {

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

[[noreturn]] void Unreadable(const std::string& shown, int error) {
  throw FileReadError(FileReadError::Kind::Unreadable, shown, std::string("cannot be read (") + std::strerror(error) + ")");
}

// Opens a regular file for reading; anything else is refused before a byte is read.
int OpenRegular(const std::string& shown, struct stat& info) {
  // Non-blocking, so that opening a named pipe without a writer returns at once; the type check
  // below then refuses it.
  int fd = ::open(shown.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) Unreadable(shown, errno);
  // The type is asked of the open descriptor, not of the path, so the file checked is the file
  // read.
  if (::fstat(fd, &info) != 0) {
    // close may overwrite errno, so the cause is saved first.
    int error = errno;
    ::close(fd);
    Unreadable(shown, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    throw FileReadError(FileReadError::Kind::NotRegular, shown, "is " + KindOf(info.st_mode) + ", not a regular file");
  }
  return fd;
}

// Loops because read may return fewer bytes than asked; a result below size therefore means that
// the end of the file was reached.
std::size_t ReadUpTo(int fd, const std::string& shown, char* data, std::size_t size) {
  std::size_t used = 0;
  while (used < size) {
    ssize_t n = ::read(fd, data + used, size - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      Unreadable(shown, errno);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  return used;
}

}  // namespace

std::string ReadFileStart(const std::filesystem::path& file, std::size_t count) {
  const std::string shown = file.string();
  struct stat info {};
  FileDescriptor fd(OpenRegular(shown, info));
  std::string data(count, '\0');
  data.resize(ReadUpTo(fd.Get(), shown, data.data(), count));
  return data;
}

std::string ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes) {
  const std::string shown = file.string();
  struct stat info {};
  FileDescriptor fd(OpenRegular(shown, info));
  const FileReadError tooLarge(FileReadError::Kind::TooLarge, shown, "is larger than " + std::to_string(maxBytes) + " bytes");
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) throw tooLarge;
  // One byte past the cap at most, so a file that grew since the check is still refused.
  std::string data(std::min(maxBytes + 1, static_cast<std::size_t>(info.st_size) + 1), '\0');
  std::size_t used = ReadUpTo(fd.Get(), shown, data.data(), data.size());
  // A full buffer may mean more data, for example when the reported size is 0. With a cap of 100
  // the buffer then grows 1, 2, 4 and so on to 64, and finally 101; filling that last byte proves
  // the file too large.
  while (used == data.size() && data.size() <= maxBytes) {
    data.resize(std::min(maxBytes + 1, data.size() * 2));
    used += ReadUpTo(fd.Get(), shown, data.data() + used, data.size() - used);
  }
  if (used > maxBytes) throw tooLarge;
  data.resize(used);
  return data;
}

BoundedFileReader::BoundedFileReader(const std::filesystem::path& file, std::size_t maxBytes)
    : shown(file.string()), maxBytes(maxBytes) {
  struct stat info {};
  fd = OpenRegular(shown, info);
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    ::close(fd);
    fd = -1;
    throw FileReadError(FileReadError::Kind::TooLarge, shown, "is larger than " + std::to_string(maxBytes) + " bytes");
  }
  size = static_cast<std::size_t>(info.st_size);
}

BoundedFileReader::~BoundedFileReader() {
  if (fd >= 0) ::close(fd);
}

std::size_t BoundedFileReader::Read(char* data, std::size_t size) {
  std::size_t used = ReadUpTo(fd, shown, data, size);
  total += used;
  // A file that grew since it was opened is still refused.
  if (total > maxBytes) {
    throw FileReadError(FileReadError::Kind::TooLarge, shown, "is larger than " + std::to_string(maxBytes) + " bytes");
  }
  return used;
}

int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          // Stops at the first level past the limit: for {"a":[1]} and limit 1 the answer is 2,
          // given at the square bracket.
          if (deepest > limit) return deepest;
        }
        break;
      case ']':
      case '}':
        // A stray closer must not take the depth below zero, which would hide later nesting;
        // rejecting malformed text is left to the parser.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

namespace {

// Builds the document from nlohmann's SAX events in the same pass that counts the nesting, so a
// hostile text stops at the first bracket past the limit and is never read twice. The builder keeps
// its own stack of open containers (no recursion), and a later duplicate key replaces the earlier
// value, as nlohmann's own parser does.
class BoundedDomBuilder final : public nlohmann::json::json_sax_t {
 public:
  explicit BoundedDomBuilder(int maxDepth) : maxDepth(maxDepth) {}

  bool null() override { return Add(nullptr); }
  bool boolean(bool value) override { return Add(value); }
  bool number_integer(number_integer_t value) override { return Add(value); }
  bool number_unsigned(number_unsigned_t value) override { return Add(value); }
  bool number_float(number_float_t value, const string_t&) override { return Add(value); }
  bool string(string_t& value) override { return Add(std::move(value)); }
  bool binary(binary_t& value) override { return Add(nlohmann::json::binary(std::move(value))); }
  bool start_object(std::size_t) override { return Open(nlohmann::json::object()); }
  bool key(string_t& value) override {
    pendingKey = std::move(value);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(nlohmann::json::array()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error) override {
    parseError = error.what();
    return false;
  }

  nlohmann::json root;
  bool tooDeep = false;
  std::string parseError;

 private:
  // Where the next value goes: the root, the end of the open array or the pending key of the open object.
  nlohmann::json* Place(nlohmann::json value) {
    if (open.empty()) {
      root = std::move(value);
      return &root;
    }
    nlohmann::json& parent = *open.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    nlohmann::json& slot = parent[pendingKey];
    slot = std::move(value);
    return &slot;
  }
  bool Add(nlohmann::json value) {
    Place(std::move(value));
    return true;
  }
  bool Open(nlohmann::json container) {
    if (static_cast<int>(open.size()) + 1 > maxDepth) {
      tooDeep = true;
      return false;
    }
    open.push_back(Place(std::move(container)));
    return true;
  }
  bool Close() {
    open.pop_back();
    return true;
  }

  int maxDepth;
  std::vector<nlohmann::json*> open;
  std::string pendingKey;
};

}  // namespace

nlohmann::json ParseBoundedJson(std::string_view text, int maxDepth, const std::string& shown) {
  BoundedDomBuilder builder(maxDepth);
  bool complete = false;
  try {
    complete = nlohmann::json::sax_parse(text, &builder);
  } catch (const nlohmann::json::exception& error) {
    builder.parseError = error.what();
  }
  if (builder.tooDeep) {
    throw FileReadError(FileReadError::Kind::TooDeep, shown,
                        "is nested deeper than " + std::to_string(maxDepth) + " levels");
  }
  if (!complete) {
    throw FileReadError(FileReadError::Kind::NotJson, shown, std::string("not valid JSON: ") + builder.parseError);
  }
  return std::move(builder.root);
}

nlohmann::json ReadBoundedJson(const std::filesystem::path& file, std::size_t maxBytes, int maxDepth) {
  return ParseBoundedJson(ReadBoundedFile(file, maxBytes), maxDepth, file.string());
}

}  // namespace engine
