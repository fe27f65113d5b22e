/*
 * Works out the application's folders from overrides, environment variables and fallbacks. Resolve
 * picks the private folder through DataHomeFolder, which falls back on HomeFolder, and the
 * constructor makes both paths absolute. DownloadFolder takes a similar route through
 * ConfigHomeFolder to the user's settings file. These lookups create nothing on disk; only
 * EnsurePrivateDataFolder does.
 */
#include "platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/BoundedFile.h"

namespace platform {
namespace {

// An environment folder counts only when it is absolute; relative values are ignored, as the XDG
// base directory rules ask.
std::filesystem::path AbsoluteEnvFolder(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  std::filesystem::path folder(value);
  return folder.is_absolute() ? folder : std::filesystem::path();
}

// Reads XDG_DOWNLOAD_DIR from a user-dirs.dirs file: a line XDG_DOWNLOAD_DIR="$HOME/Downloads" or
// an absolute path in quotes. Returns empty when the file or the line is missing or malformed.
std::filesystem::path ReadUserDirsDownload(const std::filesystem::path& file,
                                           const std::filesystem::path& home) {
  // A settings file of a few lines; anything else (a pipe, a device, a huge file) is ignored.
  constexpr std::size_t MaxUserDirsBytes = 64 * 1024;
  std::istringstream in;
  try {
    in.str(engine::ReadBoundedFile(file, MaxUserDirsBytes));
  } catch (const engine::FileReadError&) {
    return {};
  }
  std::string line;
  const std::string key = "XDG_DOWNLOAD_DIR=";
  while (std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    // Comment lines and other keys fail this match. The first line that matches decides the
    // result, even when its value turns out malformed.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) {
      value.pop_back();
    }
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    value = value.substr(1, value.size() - 2);
    const std::string homeVar = "$HOME";
    if (value.compare(0, homeVar.size(), homeVar) == 0) {
      std::string rest = value.substr(homeVar.size());
      // "$HOMEDIR/x" names another variable, so only a slash or the end may follow "$HOME".
      if (!rest.empty() && rest.front() != '/') return {};
      // "$HOME" and "$HOME/" both mean the home folder itself. For "$HOME/Downloads" the slash is
      // cut off first, because joining the absolute path "/Downloads" would discard home.
      return rest.size() <= 1 ? home : home / rest.substr(1);
    }
    std::filesystem::path folder(value);
    return folder.is_absolute() ? folder : std::filesystem::path();
  }
  return {};
}

}  // namespace

// A relative folder is resolved against the working directory at this moment, so a later change of
// directory does not move it. The normalising is purely textual and does not follow symlinks.
Paths::Paths(std::filesystem::path privateFolder, std::filesystem::path packagedFolder)
    : privateDataFolder(std::filesystem::absolute(privateFolder).lexically_normal()),
      packagedDataFolder(std::filesystem::absolute(packagedFolder).lexically_normal()) {}

Paths Paths::Resolve(std::string_view applicationId, const std::filesystem::path& defaultAssets,
                     const std::filesystem::path& dataDirOverride,
                     const std::filesystem::path& assetsOverride) {
  // Checked before the override is considered, so a bad id throws even when dataDirOverride would
  // have replaced it.
  if (!IsPlainFileName(applicationId)) {
    throw std::invalid_argument("Application id is not a plain name -> " + std::string(applicationId));
  }
  std::filesystem::path privateFolder =
      dataDirOverride.empty() ? DataHomeFolder() / std::string(applicationId) : dataDirOverride;
  std::filesystem::path packagedFolder = assetsOverride.empty() ? defaultAssets : assetsOverride;
  return Paths(privateFolder, packagedFolder);
}

const std::filesystem::path& Paths::EnsurePrivateDataFolder() const {
  std::filesystem::create_directories(privateDataFolder);
  return privateDataFolder;
}

std::filesystem::path Paths::HomeFolder() {
  std::filesystem::path home = AbsoluteEnvFolder("HOME");
  if (!home.empty()) return home;
  // The strings that entry points to live in this buffer, so pw_dir has to be copied into the
  // returned path before the buffer goes away.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives a return value of 0 with found left null, hence both tests.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return std::filesystem::temp_directory_path();
}

std::filesystem::path Paths::DataHomeFolder() {
  std::filesystem::path folder = AbsoluteEnvFolder("XDG_DATA_HOME");
  return folder.empty() ? HomeFolder() / ".local" / "share" : folder;
}

std::filesystem::path Paths::ConfigHomeFolder() {
  std::filesystem::path folder = AbsoluteEnvFolder("XDG_CONFIG_HOME");
  return folder.empty() ? HomeFolder() / ".config" : folder;
}

std::filesystem::path Paths::DownloadFolder() {
  std::filesystem::path home = HomeFolder();
  // The same home serves to expand "$HOME" in the file and to build the fallback.
  std::filesystem::path folder = ReadUserDirsDownload(ConfigHomeFolder() / "user-dirs.dirs", home);
  return folder.empty() ? home / "Downloads" : folder;
}

std::filesystem::path Paths::ExpandUserPath(const std::string& text) {
  if (text == "~") return HomeFolder();
  // Only the current user's tilde is expanded: "~/mods" becomes home / "mods", but "~other/mods"
  // is treated as a relative path.
  if (text.starts_with("~/")) return HomeFolder() / text.substr(2);
  return std::filesystem::absolute(text);
}

bool Paths::IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Control characters (newline, tab, DEL, ...) make names that no listing shows as they are.
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20, so names
    // with UTF-8 letters would be refused without this cast.
    auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace platform
