#include "engine/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "engine/StaleFiles.h"

namespace engine {
namespace {

bool WriteFully(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::filesystem::path AsidePath(const std::filesystem::path& file) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  for (int n = 0;; ++n) {
    std::filesystem::path candidate = file;
    candidate += ".corrupt-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
    if (!std::filesystem::exists(candidate)) return candidate;
  }
}

}  // namespace

Preferences::Preferences(std::filesystem::path path) : file(std::move(path)) { Load(); }

std::filesystem::path Preferences::TemporaryFile() const {
  std::filesystem::path temp = file;
  temp += ".tmp";
  return temp;
}

void Preferences::Load() {
  // A save cut short by a crash leaves its temporary file; the file itself is the old one, whole.
  RemoveStaleFile(TemporaryFile());
  std::error_code ec;
  // A dangling link counts as present: it is set aside like any other unreadable file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;
  std::string problem;
  try {
    nlohmann::json parsed = ReadBoundedJson(file, SmallFileLimit, RecordDepthLimit);
    if (parsed.is_object()) {
      values = std::move(parsed);
      return;
    }
    problem = "is not a JSON object";
  } catch (const FileReadError& error) {
    problem = error.Reason();
  }
  std::filesystem::path aside = AsidePath(file);
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    Log::Error("Preferences file " + file.string() + " is unreadable (" + problem + ") and could not be kept aside (" +
               ec.message() + "); starting with empty preferences");
  } else {
    Log::Error("Preferences file " + file.string() + " is unreadable (" + problem + "); kept it as " + aside.string() +
               " and started with empty preferences");
  }
}

bool Preferences::HasKey(const std::string& key) const { return values.contains(key); }

int Preferences::GetInt(const std::string& key, int fallback) const {
  auto it = values.find(key);
  if (it == values.end() || !it->is_number_integer()) return fallback;
  // Another writer may have stored a wider integer; it is not ours to wrap around.
  if (it->is_number_unsigned()) {
    auto value = it->get<std::uint64_t>();
    return value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(value) : fallback;
  }
  auto value = it->get<std::int64_t>();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return fallback;
  return static_cast<int>(value);
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values.find(key);
  if (it == values.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

void Preferences::SetInt(const std::string& key, int value) {
  values[key] = value;
  dirty = true;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  values[key] = value;
  dirty = true;
}

void Preferences::DeleteKey(const std::string& key) {
  if (values.erase(key) > 0) dirty = true;
}

void Preferences::DeleteAll() {
  values = nlohmann::json::object();
  dirty = true;
}

bool Preferences::Save() {
  if (file.empty()) {
    dirty = false;
    return true;
  }
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = TemporaryFile();
  // A string that is not valid UTF-8 (from a file another program wrote) is saved with
  // replacement characters rather than failing the whole save.
  std::string data = values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  // The temporary name is ours: whatever is there (a leftover, or a link planted to make us write
  // elsewhere) goes, and the new file is created afresh, never through a link.
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Error("Cannot save preferences to " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  bool ok = WriteFully(fd, data) && ::fsync(fd) == 0;
  int writeErrno = errno;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    Log::Error("Cannot save preferences to " + temp.string() + ": " + std::strerror(writeErrno));
    std::filesystem::remove(temp, ec);
    return false;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    Log::Error("Cannot save preferences to " + file.string() + ": " + std::strerror(errno));
    std::filesystem::remove(temp, ec);
    return false;
  }
  // Make the rename itself durable.
  int dir = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  dirty = false;
  return true;
}

}  // namespace engine
