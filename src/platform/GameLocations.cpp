/*
 * Gathers candidate game folders into one list, marks the one in use, and reads and writes the
 * user's settings file. Find takes the launcher folders first, then the custom folders that
 * ProfileFolders parses out of the launcher's INI file, then the folder named in the settings, and
 * drops repeats by comparing what the paths refer to. Failures are treated differently in the two
 * directions of the settings file: LoadInto turns one into a log line, while Store throws and
 * leaves the caller to report it. No state is kept between calls.
 */
#include "platform/GameLocations.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "platform/AtomicFileWriter.h"
#include "platform/GameDataFolder.h"
#include "platform/Paths.h"

namespace platform {
namespace {

// The error_code overload keeps a missing or unreachable path from throwing; it simply counts as
// no folder.
bool IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// Qt writes section names and values percent-encoded ("My%20Profile").
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto hex = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10); };
    // Both digits must be present and hexadecimal, otherwise the percent sign is kept as a plain
    // character. For "%20" the digits give 2 * 16 + 0 = 32, a space, and i skips past them; "100%"
    // has nothing after the sign and stays as written.
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  // Quotes come off only as a pair. The length check keeps a lone quote from counting as both
  // ends.
  if (out.size() >= 2 && out.front() == '"' && out.back() == '"') out = out.substr(1, out.size() - 2);
  return out;
}

}  // namespace

std::string_view GameLocationKindName(GameLocation::Kind kind) {
  switch (kind) {
    case GameLocation::Kind::Launcher: return "launcher";
    case GameLocation::Kind::Profile: return "profile";
    case GameLocation::Kind::Chosen: return "chosen";
    case GameLocation::Kind::DedicatedServer: return "server";
  }
  return "launcher";
}

std::filesystem::path GameLocations::ProfilesFile() { return Paths::DataHomeFolder() / "mcpelauncher" / "profiles" / "profiles.ini"; }

// The keys of a section are collected and judged only when the next header or the end of the text
// arrives, so dataDir and dataDirCustom may come in either order. [My%20Profile] with
// dataDirCustom=true and dataDir=/srv/mc yields ("My Profile", "/srv/mc/games/com.mojang").
std::vector<std::pair<std::string, std::filesystem::path>> GameLocations::ProfileFolders(const std::filesystem::path& profilesIni) {
  std::vector<std::pair<std::string, std::filesystem::path>> folders;
  std::string text;
  try {
    text = engine::ReadBoundedFile(profilesIni, engine::SmallFileLimit);
  } catch (const engine::FileReadError& error) {
    // Tells a missing file, which is silent, from one that is there but cannot be read. lstat does
    // not follow links, so a dangling link is logged too.
    struct stat info {};
    if (::lstat(profilesIni.c_str(), &info) == 0) engine::Log::Warning("Launcher profiles cannot be read -> " + std::string(error.what()));
    return folders;
  }
  std::string section, dataDir;
  bool custom = false;
  auto finish = [&] {
    if (custom && !dataDir.empty() && dataDir.front() == '/') folders.emplace_back(section, std::filesystem::path(dataDir) / "games" / "com.mojang");
    // Both values are reset so that one section's settings cannot leak into the next.
    dataDir.clear();
    custom = false;
  };
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Advanced before the checks below, so that every continue moves on to the next line. After a
    // last line without a newline this is text.size() + 1, which ends the loop.
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      finish();
      section = Unescape(line.substr(1, line.size() - 2));
      continue;
    }
    std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    std::string value = Unescape(line.substr(equals + 1));
    if (key == "dataDir") dataDir = value;
    if (key == "dataDirCustom") custom = value == "true" || value == "1";
    if (end == text.size()) break;
  }
  // No header follows the last section, so it has to be closed here.
  finish();
  return folders;
}

bool GameLocations::IsDedicatedServer(const std::filesystem::path& folder) {
  struct stat info {};
  if (::stat((folder / "server.properties").c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return IsFolder(folder / "behavior_packs") || IsFolder(folder / "resource_packs") || IsFolder(folder / "worlds");
}

std::vector<GameLocation> GameLocations::Find(const engine::Settings& settings) {
  std::vector<GameLocation> found;
  // The first source to claim a folder keeps its kind and label, so the order below matters: a
  // launcher folder that a profile also names stays a Launcher entry. equivalent reports false
  // with an error when it cannot compare, and then the plain path comparison decides.
  auto add = [&](GameLocation location) {
    std::error_code error;
    for (const GameLocation& other : found) {
      if (std::filesystem::equivalent(other.folder, location.folder, error) || other.folder == location.folder) return;
    }
    found.push_back(std::move(location));
  };
  for (const std::filesystem::path& launcher : GameDataFolder::LauncherDataFolders()) {
    if (IsFolder(launcher / "games" / "com.mojang")) add({GameLocation::Kind::Launcher, launcher / "games" / "com.mojang", "", false});
  }
  for (auto& [name, folder] : ProfileFolders(ProfilesFile())) {
    if (IsFolder(folder)) add({GameLocation::Kind::Profile, folder, name, false});
  }
  std::string chosen = settings.GetString(std::string(GameDataFolderKey));
  if (!chosen.empty()) {
    std::filesystem::path folder = Paths::ExpandUserPath(chosen);
    GameLocation location{IsDedicatedServer(folder) ? GameLocation::Kind::DedicatedServer : GameLocation::Kind::Chosen, folder, "", false};
    // The chosen folder may also be one found above: it is marked there.
    auto same = std::find_if(found.begin(), found.end(), [&](const GameLocation& other) {
      std::error_code error;
      return other.folder == folder || std::filesystem::equivalent(other.folder, folder, error);
    });
    // Added without a check that it exists, unlike the sources above, so a chosen folder that has
    // gone still shows in the list.
    if (same == found.end()) found.push_back(location);
  }
  // Which folder is in use is decided by GameDataFolder::Find, not by the setting read above. When
  // it finds none, every entry stays unselected.
  std::optional<std::filesystem::path> active = GameDataFolder::Find(settings);
  for (GameLocation& location : found) {
    std::error_code error;
    location.selected = active && (location.folder == *active || std::filesystem::equivalent(location.folder, *active, error));
  }
  return found;
}

std::filesystem::path UserSettingsFile::DefaultPath() { return Paths::ConfigHomeFolder() / "modbay" / "settings.json"; }

void UserSettingsFile::LoadInto(engine::Settings& settings, const std::filesystem::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return;
  try {
    settings.LoadFile(file);
  } catch (const std::exception& error) {
    engine::Log::Warning(std::string("User settings skipped -> ") + error.what());
  }
}

void UserSettingsFile::Store(const std::string& key, const nlohmann::json& value, const std::filesystem::path& file) {
  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  struct stat info {};
  if (::lstat(file.c_str(), &info) == 0) {
    nlohmann::json read = engine::ReadBoundedJson(file, engine::SmallFileLimit, engine::RecordDepthLimit);
    // Thrown before anything is written, so a file holding, say, an array is not replaced by an
    // object with a single key.
    if (!read.is_object()) throw std::runtime_error(file.string() + ": not a JSON object, left as it is");
    root = nlohmann::ordered_json::parse(read.dump());
  }
  // The key is used whole: "game.dataFolder" becomes one member of that name, not a dataFolder
  // inside a game object.
  root[key] = nlohmann::ordered_json::parse(value.dump());
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) throw std::runtime_error(file.parent_path().string() + ": cannot make the folder (" + error.message() + ")");
  std::string text = root.dump(2) + "\n";
  AtomicFileWriter writer(file.parent_path());
  writer.Write(text.data(), text.size());
  writer.Commit(file);
  engine::Log::Info("User setting stored -> " + key + " in " + file.string());
}

}  // namespace platform
