#include "engine/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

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

void Preferences::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  nlohmann::json parsed = nlohmann::json::parse(buffer.str(), nullptr, false);
  if (!in.bad() && !parsed.is_discarded() && parsed.is_object()) {
    values = std::move(parsed);
    return;
  }
  std::filesystem::path aside = AsidePath(file);
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    Log::Error("Preferences file " + file.string() + " is unreadable and could not be kept aside (" + ec.message() +
               "); starting with empty preferences");
  } else {
    Log::Error("Preferences file " + file.string() + " is unreadable; kept it as " + aside.string() +
               " and started with empty preferences");
  }
}

bool Preferences::HasKey(const std::string& key) const { return values.contains(key); }

int Preferences::GetInt(const std::string& key, int fallback) const {
  auto it = values.find(key);
  if (it == values.end() || !it->is_number_integer()) return fallback;
  return it->get<int>();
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
  std::filesystem::path temp = file;
  temp += ".tmp";
  std::string data = values.dump(2);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
