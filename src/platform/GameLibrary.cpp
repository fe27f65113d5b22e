/*
 * Builds a model of the packs and worlds in a game data folder and changes that folder on request.
 * Scan fills, links and sorts packs and worlds, and notes through See the state of the paths it
 * looked at, so that Rescan can skip the reading when nothing changed. Enable, Disable, Remove,
 * Restore and ResolveConflict find their targets in the model, then hold the game folder's lock
 * while they change list files or pack folders. The first two patch the model through Written; the
 * other three rescan. Pointers, references and indexes into packs and worlds hold only until the
 * next Scan.
 */
#include "platform/GameLibrary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <system_error>

#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "platform/GameFolderLock.h"
#include "platform/ImportError.h"
#include "platform/LibraryError.h"
#include "platform/WorldPackLists.h"

namespace platform {
namespace {

// The first two limits bound how much of a file is read into memory. MaxNameLength counts bytes,
// not characters, so a name in a non-Latin script reaches it sooner.
constexpr std::size_t LevelNameLimit = 4096;
constexpr std::size_t PropertiesLimit = std::size_t{1} << 20;
constexpr std::size_t MaxNameLength = 200;

// Text for a single line on screen: valid UTF-8 without control characters, at most `limit` bytes.
std::optional<std::string> CleanLine(std::string text, std::size_t limit) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  // A UTF-8 byte order mark is dropped, otherwise it would count as the first, invisible character
  // of the name.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF) {
    text.erase(0, 3);
  }
  // Tested after the trimming, so a text of nothing but spaces and line ends is refused just like
  // an empty one.
  if (text.empty() || text.size() > limit) return std::nullopt;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the sequence: 0x41 is 1, 0xC3 (0xC3 >> 5 is 6) is 2, 0xE2
    // is 3, 0xF0 is 4. A continuation byte such as 0x80 in this place matches none of them and
    // gives 0.
    int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // The length has to be tested against the end of the text before the loop below reads the
    // following bytes.
    if (length == 0 || i + length > text.size()) return std::nullopt;
    if (length == 1 && (c < 0x20 || c == 0x7F)) return std::nullopt;
    for (int k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return std::nullopt;
    }
    i += length;
  }
  return text;
}

std::int64_t ToSeconds(const struct timespec& time) { return static_cast<std::int64_t>(time.tv_sec); }

// Nanoseconds, so that two writes within one second still give different stamps in See and Rescan.
// Current times are about 1.8e18, well inside 64 bits.
std::int64_t ToNanos(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// lstat does not follow links, so a symlink to a folder is not a real folder here. The callers
// rely on this to stay inside the folders they were given.
bool IsRealFolder(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegular(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Sorted names in a folder, hidden ones left out.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that is missing or cannot be opened gives an empty list, not an error, so an absent
  // packs or worlds folder simply adds nothing to the scan.
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  // readdir returns names in an order that depends on the file system; sorting makes two scans of
  // the same folder agree.
  std::sort(names.begin(), names.end());
  return names;
}

// Adds up the lengths of the regular files below a folder. Links are neither counted nor followed,
// so they cannot cause a loop, and whatever lies more than 32 levels down counts as 0. Entries
// that cannot be read are left out of the sum.
std::uint64_t FolderSize(const std::filesystem::path& folder, int depth = 0) {
  std::uint64_t total = 0;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir || depth > 32) {
    if (dir) ::closedir(dir);
    return 0;
  }
  int fd = ::dirfd(dir);
  while (dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat info {};
    if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode)) total += static_cast<std::uint64_t>(info.st_size);
    if (S_ISDIR(info.st_mode)) total += FolderSize(folder / entry->d_name, depth + 1);
  }
  ::closedir(dir);
  return total;
}

// Returns the value of the first line that starts with the key directly followed by '='. With the
// key "level-name", the line "level-name=My World" gives "My World", while "level-name2=x" and
// "level-name =x" do not match. Spaces in the value stay; a missing key and an empty value both
// give "".
std::string PropertyValue(std::string_view text, std::string_view key) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=') {
      return std::string(line.substr(key.size() + 1));
    }
    at = end + 1;
  }
  return "";
}

std::string Lower(std::string_view text) { return LowerCase(text); }

// Needed before a name out of a settings file is joined to a folder: ".." or a name with '/' would
// lead out of the worlds folder.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

}  // namespace

// The first variable that is set and not empty decides, even when its value is unusable: with
// LC_ALL=C and LANG=de_DE.UTF-8 the answer is en_US. Otherwise encoding and modifier are cut off,
// so "pt_BR.UTF-8" gives "pt_BR".
std::string LanguageOfEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string text = value;
    text = text.substr(0, text.find_first_of(".@"));
    if (text == "C" || text == "POSIX" || text.size() < 2 || text.size() > 16) return "en_US";
    if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; })) return "en_US";
    return text;
  }
  return "en_US";
}

// Goes through the numeric folders of /proc and compares the start of each process name. Linux
// cuts the name in comm to 15 characters, which is exactly the length of "mcpelauncher-cl", so a
// longer launcher name still matches.
bool IsGameRunning() {
  for (const std::string& name : Names("/proc")) {
    if (!std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    // A process can end between the listing and this read; its file is then gone and the loop goes
    // on with the next one.
    try {
      std::string comm = engine::ReadFileStart(std::filesystem::path("/proc") / name / "comm", 64);
      if (comm.rfind("mcpelauncher-cl", 0) == 0 || comm.rfind("bedrock_server", 0) == 0) return true;
    } catch (const engine::FileReadError&) {
    }
  }
  return false;
}

// The parameters hide the members of the same name and have been moved from by the time removals
// is built, hence this->privateDataFolder. That member has to be initialised before removals.
GameLibrary::GameLibrary(std::filesystem::path gameDataFolder, std::filesystem::path privateDataFolder, std::string language)
    : gameDataFolder(std::move(gameDataFolder)),
      privateDataFolder(std::move(privateDataFolder)),
      language(std::move(language)),
      removals(PackRemovals::StoreIn(this->privateDataFolder)) {}

// Notes the state of a path for Rescan, without following a link. A missing path is noted too,
// with the default values of Seen, so that its later appearance is seen as a change.
void GameLibrary::See(const std::filesystem::path& path) {
  Seen entry;
  entry.path = path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    entry.mtime = ToNanos(info.st_mtim);
    entry.size = static_cast<std::int64_t>(info.st_size);
    entry.inode = static_cast<std::uint64_t>(info.st_ino);
  }
  seen.push_back(std::move(entry));
}

// Compares the noted paths with the disk and scans again at the first difference. Size -1 stands
// for "was missing": a path that is still missing is no change, one that appeared or vanished is.
// Returns whether a scan was done.
bool GameLibrary::Rescan() {
  for (const Seen& entry : seen) {
    struct stat info {};
    bool there = ::lstat(entry.path.c_str(), &info) == 0;
    if (!there ? entry.size != -1
               : entry.size != static_cast<std::int64_t>(info.st_size) || entry.mtime != ToNanos(info.st_mtim) ||
                     entry.inode != static_cast<std::uint64_t>(info.st_ino)) {
      // Scan clears and refills seen, the very list this loop walks, so the loop must be left
      // right after it.
      Scan();
      return true;
    }
  }
  // Nothing noted means that no scan was done yet, as Scan notes at least the game folder itself.
  if (seen.empty()) {
    Scan();
    return true;
  }
  return false;
}

std::filesystem::path GameLibrary::WorldsFolder() const {
  return gameDataFolder / (dedicatedServer ? "worlds" : "minecraftWorlds");
}

// Rebuilds the whole model. The kind of installation comes first because it decides the worlds
// folder and which packs are read; worlds are linked to packs only after all packs are known, and
// the sorting comes last.
void GameLibrary::Scan() {
  packs.clear();
  worlds.clear();
  problems.clear();
  seen.clear();
  See(gameDataFolder);
  See(gameDataFolder / "server.properties");
  // The presence of server.properties as a regular file is what makes this a dedicated server
  // folder.
  dedicatedServer = IsRegular(gameDataFolder / "server.properties");
  serverLevelName.clear();
  if (dedicatedServer) {
    try {
      serverLevelName = PropertyValue(engine::ReadBoundedFile(gameDataFolder / "server.properties", PropertiesLimit), "level-name");
    } catch (const engine::FileReadError& error) {
      problems.push_back(error.what());
    }
    // Covers a properties file that could not be read as well as one without a level-name value.
    if (serverLevelName.empty()) serverLevelName = "Bedrock level";
  }
  for (PackType type : {PackType::Behavior, PackType::Resource, PackType::Skin}) {
    if (dedicatedServer && type == PackType::Skin) continue;
    std::filesystem::path folder = gameDataFolder / PackFolderName(type);
    See(folder);
    ReadPacksFolder(folder, "");
  }
  std::filesystem::path worldsFolder = WorldsFolder();
  See(worldsFolder);
  if (dedicatedServer) {
    // On a server only the world named in its settings is listed, whatever other folders lie
    // beside it. A name that is not a plain folder name lists no world.
    if (IsPlainName(serverLevelName)) ReadWorld(serverLevelName, worldsFolder / serverLevelName);
  } else {
    for (const std::string& id : Names(worldsFolder)) ReadWorld(id, worldsFolder / id);
  }
  // Which worlds turn which pack on: a world's list names the pack by uuid, found among the
  // world's own packs first, then the global ones of that kind.
  for (const LibraryWorld& world : worlds) {
    for (PackType type : {PackType::Behavior, PackType::Resource}) {
      for (const std::string& id : type == PackType::Behavior ? world.behaviorPacks : world.resourcePacks) {
        // An entry without a uuid cannot name a pack and must not match one.
        if (id.empty()) continue;
        for (LibraryPack& pack : packs) {
          // Every copy the world can use is marked, its own as well as a global one. The search in
          // pack.worlds keeps the world from being added twice when its list names the same uuid
          // twice.
          if (pack.uuid == id && pack.type == type && (pack.inWorld.empty() || pack.inWorld == world.id) &&
              std::find(pack.worlds.begin(), pack.worlds.end(), world.id) == pack.worlds.end()) {
            pack.worlds.push_back(world.id);
          }
        }
      }
    }
  }
  // Most recently played first; worlds with the same time go by id, so the order does not change
  // between scans.
  std::stable_sort(worlds.begin(), worlds.end(), [](const LibraryWorld& a, const LibraryWorld& b) {
    return a.lastPlayed != b.lastPlayed ? a.lastPlayed > b.lastPlayed : a.id < b.id;
  });
  // Global packs come before those inside worlds, then names without regard to case, then the
  // folder. FindPack and ResolveDependency rely on the global packs being first.
  std::stable_sort(packs.begin(), packs.end(), [](const LibraryPack& a, const LibraryPack& b) {
    if (a.inWorld.empty() != b.inWorld.empty()) return a.inWorld.empty();
    std::string left = Lower(a.name), right = Lower(b.name);
    return left != right ? left < right : a.folder < b.folder;
  });
  for (const std::string& problem : problems) engine::Log::Warning("Game library -> " + problem);
  // Goes up with each change of the model, here and in Written, so a holder of an older number can
  // tell that its view is out of date.
  ++generation;
}

// Serves both the global packs folders, with an empty inWorld, and a world's own ones, with the
// world's id. Packs are appended, so Scan has to clear the list beforehand.
void GameLibrary::ReadPacksFolder(const std::filesystem::path& folder, const std::string& inWorld) {
  for (const std::string& name : Names(folder)) {
    std::filesystem::path packFolder = folder / name;
    // Packs are folders; a link could lead anywhere, so it is never looked into.
    if (!IsRealFolder(packFolder)) continue;
    See(packFolder);
    // The callback passes paths from the manifest reader to See, so a later change to one of them
    // triggers a rescan as well.
    std::optional<PackManifest> read =
        PackManifest::ReadInstalled(packFolder, language, problems, [this](const std::filesystem::path& path) { See(path); });
    if (!read) continue;
    const PackManifest& manifest = *read;
    LibraryPack pack;
    pack.uuid = manifest.uuid;
    pack.name = manifest.name;
    pack.description = manifest.description;
    pack.version = manifest.version;
    pack.type = manifest.type;
    pack.folder = packFolder;
    for (const PackDependency& dependency : manifest.dependencies) {
      // Dependencies on packs are kept by uuid for WithDependencies, and a pack naming itself is
      // not one of them. Entries with a module name are kept as display text only:
      // "@minecraft/server" with version "1.0.0" becomes "@minecraft/server 1.0.0".
      if (!dependency.uuid.empty() && dependency.uuid != pack.uuid) {
        pack.dependencies.push_back(dependency.uuid);
      } else if (!dependency.moduleName.empty()) {
        std::string line = dependency.moduleName.substr(0, MaxNameLength);
        if (!dependency.version.empty()) line += " " + dependency.version;
        pack.moduleDependencies.push_back(line);
      }
    }
    pack.inWorld = inWorld;
    if (IsRegular(packFolder / "pack_icon.png")) pack.icon = packFolder / "pack_icon.png";
    pack.size = FolderSize(packFolder);
    packs.push_back(std::move(pack));
  }
}

// Adds one world, or nothing when the path is missing, is no folder or is a link that is refused.
// Files are read through worldFolder, the resolved target of a link, while world.folder keeps the
// path inside the worlds folder.
void GameLibrary::ReadWorld(const std::string& id, const std::filesystem::path& folder) {
  std::filesystem::path worldFolder = folder;
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return;
  See(folder);
  if (S_ISLNK(info.st_mode)) {
    // A world may be a link to a folder inside the game folder (a copy saved elsewhere in it);
    // a link out of it is never followed.
    std::error_code error;
    std::filesystem::path target = std::filesystem::canonical(folder, error);
    std::filesystem::path root = std::filesystem::canonical(gameDataFolder, error);
    // The target is inside when all parts of the root path match its beginning. Whole parts are
    // compared, so with the root /g/game a target /g/game/saved/w passes and /g/game2/w does not.
    // If the target cannot be resolved its path is empty, the match stops before the root's end,
    // and the link is refused too.
    auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (error || rootEnd != root.end() || target == root || !IsRealFolder(target)) {
      problems.push_back(folder.string() + ": a link out of the game folder, not followed");
      return;
    }
    worldFolder = target;
  } else if (!S_ISDIR(info.st_mode)) {
    return;
  }
  LibraryWorld world;
  // The folder id is the name until levelname.txt gives a usable one, so a world always has
  // something to show.
  world.id = id;
  world.name = id;
  world.folder = folder;
  std::filesystem::path levelName = worldFolder / "levelname.txt";
  See(levelName);
  if (::lstat(levelName.c_str(), &info) == 0) {
    try {
      if (auto name = CleanLine(engine::ReadBoundedFile(levelName, LevelNameLimit), MaxNameLength)) {
        // As the game lists it: without its colour codes; a name of nothing else shows the folder.
        if (std::string shown = WithoutColourCodes(*name); !shown.empty()) world.name = std::move(shown);
      } else {
        problems.push_back(levelName.string() + ": not a line of text, the folder name is shown");
      }
    } catch (const engine::FileReadError& error) {
      problems.push_back(std::string(error.what()) + ", the folder name is shown");
    }
  }
  std::filesystem::path levelDat = worldFolder / "level.dat";
  See(levelDat);
  // The modification time of level.dat serves as the time of last play.
  if (::stat(levelDat.c_str(), &info) == 0) world.lastPlayed = ToSeconds(info.st_mtim);
  if (IsRegular(worldFolder / "world_icon.jpeg")) world.icon = worldFolder / "world_icon.jpeg";
  for (PackType type : {PackType::Behavior, PackType::Resource}) {
    std::filesystem::path file = worldFolder / WorldPackList::FileName(type);
    See(file);
    // An unreadable list does not drop the world: the error is kept in world.problem and the other
    // kind of pack is still read.
    try {
      (type == PackType::Behavior ? world.behaviorPacks : world.resourcePacks) = WorldPackList::Read(file).PackIds();
    } catch (const LibraryError& error) {
      world.problem = error.what();
      problems.push_back(error.what());
    }
    std::filesystem::path own = worldFolder / PackFolderName(type);
    See(own);
    ReadPacksFolder(own, id);
  }
  worlds.push_back(std::move(world));
}

// Brings the model in line with a list just written, without a scan. It neither adds, removes nor
// reorders packs or worlds, so the references Enable and Disable hold stay valid across the call.
void GameLibrary::Written(const std::string& worldId, PackType type, const WorldPackList& list) {
  auto world = std::find_if(worlds.begin(), worlds.end(), [&](const LibraryWorld& w) { return w.id == worldId; });
  if (world == worlds.end()) return;
  // The model takes the list as written, and what was looked at takes its new times, so the next
  // rescan does not read everything again for a change of our own.
  std::vector<std::string> ids = list.PackIds();
  (type == PackType::Behavior ? world->behaviorPacks : world->resourcePacks) = ids;
  for (LibraryPack& pack : packs) {
    // Packs of the other kind and packs living in another world cannot be affected by this list.
    if (pack.type != type || (!pack.inWorld.empty() && pack.inWorld != worldId)) continue;
    bool on = std::find(ids.begin(), ids.end(), pack.uuid) != ids.end();
    auto at = std::find(pack.worlds.begin(), pack.worlds.end(), worldId);
    if (on && at == pack.worlds.end()) pack.worlds.push_back(worldId);
    if (!on && at != pack.worlds.end()) pack.worlds.erase(at);
  }
  // Writing the list can change the stamp of the world's folder as well as that of the file, so
  // both are noted afresh.
  const std::filesystem::path folders[] = {world->folder, list.File()};
  for (Seen& entry : seen) {
    for (const std::filesystem::path& changed : folders) {
      if (entry.path != changed) continue;
      struct stat info {};
      // Back to the default values first, so that a path that no longer exists is noted as missing
      // and not with its old stamp.
      entry = Seen{entry.path};
      if (::lstat(entry.path.c_str(), &info) == 0) {
        entry.mtime = ToNanos(info.st_mtim);
        entry.size = static_cast<std::int64_t>(info.st_size);
        entry.inode = static_cast<std::uint64_t>(info.st_ino);
      }
    }
  }
  ++generation;
}

// Groups the global packs by uuid and returns the groups with two or more members. Packs inside
// worlds do not count. The members are indexes into packs, newest version first, and
// ResolveConflict keeps the first: versions 1.0.0, 1.2.0 and 1.1.0 come out as 1.2.0, 1.1.0,
// 1.0.0.
std::vector<LibraryConflict> GameLibrary::Conflicts() const {
  std::map<std::string, std::vector<std::size_t>> byUuid;
  for (std::size_t i = 0; i < packs.size(); ++i) {
    if (packs[i].inWorld.empty()) byUuid[packs[i].uuid].push_back(i);
  }
  std::vector<LibraryConflict> conflicts;
  for (auto& [uuid, indices] : byUuid) {
    if (indices.size() < 2) continue;
    std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) { return packs[a].version > packs[b].version; });
    conflicts.push_back({uuid, indices});
  }
  return conflicts;
}

// Looks only at direct dependencies. Other copies of the same uuid are passed over, as they are
// the same pack and not a user of it.
std::vector<const LibraryPack*> GameLibrary::Dependents(const LibraryPack& pack) const {
  std::vector<const LibraryPack*> dependents;
  for (const LibraryPack& other : packs) {
    if (other.uuid == pack.uuid) continue;
    if (std::find(other.dependencies.begin(), other.dependencies.end(), pack.uuid) != other.dependencies.end()) {
      dependents.push_back(&other);
    }
  }
  return dependents;
}

// A uuid in any letter case is tried first, then the exact name. Throws UnknownPack when nothing
// matches or when the name belongs to packs with different uuids, so the result always refers to a
// pack in the model.
const LibraryPack& GameLibrary::FindPack(std::string_view uuidOrName) const {
  std::string wanted = Lower(uuidOrName);
  const LibraryPack* found = nullptr;
  for (const LibraryPack& pack : packs) {
    if (pack.uuid == wanted) {
      // Global packs sort first, and among copies of one uuid the newest counts.
      if (!found || (found->inWorld.empty() == pack.inWorld.empty() && pack.version > found->version)) found = &pack;
    }
  }
  if (found) return *found;
  for (const LibraryPack& pack : packs) {
    if (pack.name != uuidOrName) continue;
    // Copies of one pack share name and uuid and are no ambiguity; the choice between them is made
    // below as for a uuid.
    if (found && found->uuid != pack.uuid) {
      throw LibraryError(LibraryFailure::UnknownPack, "several packs are named \"" + std::string(uuidOrName) +
                                                          "\": " + found->uuid + ", " + pack.uuid + "; give the uuid");
    }
    if (!found || (found->inWorld.empty() == pack.inWorld.empty() && pack.version > found->version)) found = &pack;
  }
  if (!found) throw LibraryError(LibraryFailure::UnknownPack, "no pack \"" + std::string(uuidOrName) + "\" in " + gameDataFolder.string());
  return *found;
}

// The folder id wins over the name, so a world can still be reached when its name is shared.
// Several worlds with one name are refused, not picked from.
const LibraryWorld& GameLibrary::FindWorld(std::string_view idOrName) const {
  for (const LibraryWorld& world : worlds) {
    if (world.id == idOrName) return world;
  }
  const LibraryWorld* found = nullptr;
  for (const LibraryWorld& world : worlds) {
    if (world.name != idOrName) continue;
    if (found) {
      throw LibraryError(LibraryFailure::UnknownWorld, "several worlds are named \"" + std::string(idOrName) + "\": " +
                                                           found->id + ", " + world.id + "; give the folder id");
    }
    found = &world;
  }
  if (!found) throw LibraryError(LibraryFailure::UnknownWorld, "no world \"" + std::string(idOrName) + "\" in " + WorldsFolder().string());
  return *found;
}

// Picks the highest version among the global packs and the world's own; another world's packs are
// out of reach. On equal versions the first one stays, which is the global one because of the
// sorting in Scan. Returns null when there is none.
const LibraryPack* GameLibrary::ResolveDependency(const std::string& uuid, const LibraryWorld& world) const {
  const LibraryPack* best = nullptr;
  for (const LibraryPack& pack : packs) {
    if (pack.uuid != uuid || pack.type == PackType::Skin) continue;
    if (!pack.inWorld.empty() && pack.inWorld != world.id) continue;
    if (!best || pack.version > best->version) best = &pack;
  }
  return best;
}

// Walks the dependencies breadth first, the pack itself at the front: if A needs B and C, and B
// needs D, the order is A, B, C, D. Enable puts the packs into the lists in this order.
std::vector<const LibraryPack*> GameLibrary::WithDependencies(const LibraryPack& pack, const LibraryWorld& world) const {
  std::vector<const LibraryPack*> order{&pack};
  std::set<std::string> taken{pack.uuid};
  std::deque<const LibraryPack*> queue{&pack};
  while (!queue.empty()) {
    const LibraryPack* current = queue.front();
    queue.pop_front();
    for (const std::string& uuid : current->dependencies) {
      // Each uuid is taken once, which also ends the walk when packs need each other in a circle.
      if (taken.contains(uuid)) continue;
      const LibraryPack* dependency = ResolveDependency(uuid, world);
      if (!dependency) {
        throw LibraryError(LibraryFailure::MissingDependency,
                           "\"" + current->name + "\" (" + current->uuid + ") needs the pack " + uuid + ", which is not in the game");
      }
      taken.insert(uuid);
      order.push_back(dependency);
      queue.push_back(dependency);
    }
  }
  return order;
}

// The prefix keeps copies made for a server's world apart from those of an ordinary world with the
// same id.
std::filesystem::path GameLibrary::CopiesFolder(const LibraryWorld& world) const {
  return privateDataFolder / "world-list-copies" / (dedicatedServer ? "server-" + world.id : world.id);
}

// A running game is no reason to refuse a change; the outcome only carries a warning.
void GameLibrary::Warn(LibraryOutcome& outcome) const {
  if (IsGameRunning()) outcome.warnings.push_back("the game is running and may write over this change when it saves the world");
}

namespace {

// Holds the game folder, telling "busy" and "cannot write" in the library's words.
GameFolderLock LockFolder(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
  // Busy stays Busy, and each other ImportError becomes NotWritable, so callers of the library
  // have one kind of error to handle. The lock is held for as long as the returned object lives.
  try {
    return GameFolderLock(folder, wait);
  } catch (const ImportError& error) {
    throw LibraryError(error.Failure() == ImportFailure::Busy ? LibraryFailure::Busy : LibraryFailure::NotWritable, error.what());
  }
}

// Carries only the four fields set here; description and dependencies keep their defaults.
PackManifest ManifestOf(const LibraryPack& pack) {
  PackManifest manifest;
  manifest.name = pack.name;
  manifest.uuid = pack.uuid;
  manifest.version = pack.version;
  manifest.type = pack.type;
  return manifest;
}

std::string Describe(const LibraryPack& pack) {
  return "\"" + pack.name + "\" " + pack.version.ToString() + " (" + std::string(PackTypeName(pack.type)) + ")";
}

}  // namespace

// Turns a pack on in a world together with everything it needs. A pack inside another world is
// refused, since this world could not use it.
LibraryOutcome GameLibrary::Enable(std::string_view packRef, std::string_view worldRef) {
  const LibraryPack& pack = FindPack(packRef);
  const LibraryWorld& world = FindWorld(worldRef);
  if (pack.type == PackType::Skin) throw LibraryError(LibraryFailure::NotPossible, "skin packs are not turned on per world");
  if (!pack.inWorld.empty() && pack.inWorld != world.id) {
    throw LibraryError(LibraryFailure::NotPossible, Describe(pack) + " lives in the world " + pack.inWorld + " only");
  }
  // Done before the lock is taken and before anything is written, so a missing dependency leaves
  // the world as it was.
  std::vector<const LibraryPack*> order = WithDependencies(pack, world);
  LibraryOutcome outcome;
  {
    GameFolderLock lock = LockFolder(gameDataFolder, lockWait);
    std::map<PackType, WorldPackList> lists;
    std::map<PackType, std::size_t> inserted;
    for (PackType type : {PackType::Behavior, PackType::Resource}) {
      // Both lists are read from disk under the lock, not taken from the model, so changes made
      // since the last scan are kept. If either is unreadable this throws before the first write.
      lists[type] = WorldPackList::Read(world.folder / WorldPackList::FileName(type));
    }
    for (const LibraryPack* member : order) {
      WorldPackList& list = lists[member->type];
      // A pack that is already on keeps its place and its entry in the list.
      if (list.Contains(member->uuid)) continue;
      // New entries go to the top of their list, each below the one before. With X already on,
      // turning on A, which needs B of the same kind, puts A at 0 and B at 1, giving A, B, X.
      list.Insert(inserted[member->type]++, WorldPackList::Entry(member->uuid, member->version));
      outcome.done.push_back("turned on " + Describe(*member) + " in \"" + world.name + "\"");
    }
    for (auto& [type, list] : lists) {
      // A list without a new entry is not written, so its file and stamp stay untouched.
      if (inserted[type] > 0) {
        list.Write(CopiesFolder(world));
        Written(world.id, type, list);
      }
    }
  }
  if (outcome.done.empty()) outcome.done.push_back(Describe(pack) + " was already on in \"" + world.name + "\"");
  Warn(outcome);
  return outcome;
}

LibraryOutcome GameLibrary::Disable(std::string_view packRef, std::string_view worldRef) {
  const LibraryPack& pack = FindPack(packRef);
  const LibraryWorld& world = FindWorld(worldRef);
  if (pack.type == PackType::Skin) throw LibraryError(LibraryFailure::NotPossible, "skin packs are not turned on per world");
  LibraryOutcome outcome;
  const std::string uuid = pack.uuid;
  const std::string described = Describe(pack);
  // Packs that need this one do not prevent turning it off; those on in the same world are only
  // named in a warning.
  for (const LibraryPack* dependent : Dependents(pack)) {
    if (std::find(dependent->worlds.begin(), dependent->worlds.end(), world.id) != dependent->worlds.end()) {
      outcome.warnings.push_back(Describe(*dependent) + " is on in \"" + world.name + "\" and needs " + described);
    }
  }
  {
    GameFolderLock lock = LockFolder(gameDataFolder, lockWait);
    WorldPackList list = WorldPackList::Read(world.folder / WorldPackList::FileName(pack.type));
    // Remove returns the entries it took out. When there were none, the file is not written and
    // the outcome says that the pack was not on.
    if (!list.Remove(uuid).empty()) {
      list.Write(CopiesFolder(world));
      Written(world.id, pack.type, list);
      outcome.done.push_back("turned off " + described + " in \"" + world.name + "\"");
    } else {
      outcome.done.push_back(described + " was not on in \"" + world.name + "\"");
    }
  }
  Warn(outcome);
  return outcome;
}

// Moves a pack into the store of removals and takes it out of the world lists. The lists are
// prepared in memory first, then the folder is moved, and the lists are written last.
LibraryOutcome GameLibrary::Remove(std::string_view packRef, bool confirmed) {
  const LibraryPack& pack = FindPack(packRef);
  std::vector<const LibraryPack*> dependents = Dependents(pack);
  // Asked before the lock and before any change, so the caller can repeat the call with confirmed
  // set.
  if (!dependents.empty() && !confirmed) {
    std::string names;
    for (const LibraryPack* dependent : dependents) names += (names.empty() ? "" : ", ") + Describe(*dependent);
    throw LibraryError(LibraryFailure::NeedsConfirmation, Describe(pack) + " is needed by " + names);
  }
  LibraryOutcome outcome;
  const LibraryPack removed = pack;
  // Another copy of the same uuid keeps its world entries.
  bool otherCopy = std::any_of(packs.begin(), packs.end(), [&](const LibraryPack& other) {
    return other.uuid == removed.uuid && other.folder != removed.folder && other.type == removed.type &&
           (other.inWorld.empty() || other.inWorld == removed.inWorld);
  });
  {
    GameFolderLock lock = LockFolder(gameDataFolder, lockWait);
    std::vector<std::pair<WorldPackList, const LibraryWorld*>> changed;
    std::vector<WorldEntryCopy> copies;
    if (!otherCopy && removed.type != PackType::Skin) {
      for (const LibraryWorld& world : worlds) {
        // A pack that lives in one world can only be listed there; a global pack may be in the
        // list of each world.
        if (!removed.inWorld.empty() && removed.inWorld != world.id) continue;
        WorldPackList list;
        try {
          list = WorldPackList::Read(world.folder / WorldPackList::FileName(removed.type));
        } catch (const LibraryError& error) {
          // One broken list does not hold up the removal; that world is skipped with a warning.
          outcome.warnings.push_back(std::string(error.what()) + ": left as it is");
          continue;
        }
        auto taken = list.Remove(removed.uuid);
        if (taken.empty()) continue;
        // The index is stored with the entry so that Restore can put it back at its place. This
        // has to come before the list is moved away in the next statement.
        for (auto& [index, entry] : taken) copies.push_back({list.File(), index, entry});
        changed.emplace_back(std::move(list), &world);
      }
    }
    // The world entries are handed over together with the folder, so they are stored before any
    // list loses them. If this throws, no list has been written yet.
    RemovalEntry entry = removals.Keep(removed.folder, removed.folder, ManifestOf(removed), RemovalReason::Removed, copies);
    outcome.done.push_back("removed " + Describe(removed) + ", restorable");
    for (auto& [list, world] : changed) {
      list.Write(CopiesFolder(*world));
      outcome.done.push_back("turned off in \"" + world->name + "\"");
    }
  }
  Warn(outcome);
  Rescan();
  return outcome;
}

// Brings a removed or replaced pack back, with its world entries. A uuid is tried first, then the
// exact name; among several kept removals the first in the order of the store is taken.
LibraryOutcome GameLibrary::Restore(std::string_view packRef) {
  std::vector<RemovalEntry> entries = removals.List();
  std::string wanted = Lower(packRef);
  auto found = std::find_if(entries.begin(), entries.end(), [&](const RemovalEntry& entry) { return entry.uuid == wanted; });
  if (found == entries.end()) {
    found = std::find_if(entries.begin(), entries.end(), [&](const RemovalEntry& entry) { return entry.name == packRef; });
  }
  if (found == entries.end()) {
    throw LibraryError(LibraryFailure::NothingToRestore, "no removal of \"" + std::string(packRef) + "\" is kept");
  }
  const RemovalEntry entry = *found;
  LibraryOutcome outcome;
  {
    GameFolderLock lock = LockFolder(gameDataFolder, lockWait);
    std::filesystem::path target = entry.originalFolder;
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    // Out of the store first, so that keeping the version installed meanwhile cannot prune it.
    std::filesystem::path staged = target.parent_path() / (".modbay-restore-" + entry.id);
    // The waiting folder lies beside the target, so the last move stays within one folder. Its
    // name starts with a dot, so a scan passes over it if it is left behind.
    MovePackFolder(entry.storedFolder, staged);
    try {
      // The version that took its place (an update) is kept in turn, so this can be undone too.
      for (const LibraryPack& installed : packs) {
        // Only a global pack of the same uuid and kind, in the same packs folder, counts as the
        // one that took its place.
        if (installed.uuid != entry.uuid || installed.type != entry.type || !installed.inWorld.empty()) continue;
        if (installed.folder.parent_path() != entry.originalFolder.parent_path()) continue;
        // The model may be older than the disk; a folder that has gone since the last scan has
        // nothing to keep.
        if (!IsRealFolder(installed.folder)) continue;
        removals.Keep(installed.folder, installed.folder, ManifestOf(installed), RemovalReason::Replaced);
        outcome.done.push_back("kept " + Describe(installed) + " for restoring");
      }
      // If "Pack" is taken, "Pack (2)" is tried, then "Pack (3)" and so on. Links are not
      // followed, so a dangling link counts as taken, and so does a path whose state cannot be
      // read; the limit of 1000 ends the search then.
      for (int number = 2; std::filesystem::symlink_status(target, error).type() != std::filesystem::file_type::not_found;
           ++number) {
        if (number > 1000) throw LibraryError(LibraryFailure::NotWritable, "no free folder name for " + entry.originalFolder.string());
        target = entry.originalFolder.parent_path() / (entry.originalFolder.filename().string() + " (" + std::to_string(number) + ")");
      }
      MovePackFolder(staged, target);
    } catch (...) {
      // The pack goes back into the store, where its record still expects it, so the restore can
      // be tried again. The original error is passed on.
      if (IsRealFolder(staged)) MovePackFolder(staged, entry.storedFolder);
      throw;
    }
    outcome.done.push_back("restored \"" + entry.name + "\" " + entry.version.ToString() + " to " + target.string());
    // World entries go back at their places, in the order they had.
    std::map<std::filesystem::path, std::vector<const WorldEntryCopy*>> byFile;
    // Grouped by file, so that each list is read and written once however many entries it gets
    // back.
    for (const WorldEntryCopy& copy : entry.worldEntries) byFile[copy.listFile].push_back(&copy);
    for (auto& [file, copies] : byFile) {
      // The world may have been deleted since; its entries are then dropped without a warning.
      if (!IsRealFolder(file.parent_path())) continue;
      try {
        WorldPackList list = WorldPackList::Read(file);
        // If the pack was turned on again in the meantime, that entry stands, and a second one
        // would be a duplicate.
        if (list.Contains(entry.uuid)) continue;
        // An entry with index 1 goes into the list X, Y as X, P, Y.
        for (const WorldEntryCopy* copy : copies) list.Insert(copy->index, copy->entry);
        const LibraryWorld* world = nullptr;
        for (const LibraryWorld& candidate : worlds) {
          if (candidate.folder == file.parent_path()) world = &candidate;
        }
        // A list whose folder matches no world in the model has no copies folder of its own and
        // uses a shared one.
        list.Write(world ? CopiesFolder(*world) : privateDataFolder / "world-list-copies" / "other");
        outcome.done.push_back("turned on again in \"" + (world ? world->name : file.parent_path().filename().string()) + "\"");
      } catch (const LibraryError& failure) {
        // The pack itself is already in place, so a list that fails becomes a warning and the
        // remaining ones are still handled.
        outcome.warnings.push_back(failure.what());
      }
    }
    // The record goes last; until here it still holds the world entries.
    removals.Drop(entry.id);
  }
  Warn(outcome);
  Rescan();
  return outcome;
}

// Keeps the newest of several global copies of one uuid and moves the others into the store. World
// lists are not touched, as the uuid they name is still installed.
LibraryOutcome GameLibrary::ResolveConflict(std::string_view uuid) {
  std::string wanted = Lower(uuid);
  std::vector<LibraryConflict> conflicts = Conflicts();
  auto conflict = std::find_if(conflicts.begin(), conflicts.end(), [&](const LibraryConflict& c) { return c.uuid == wanted; });
  if (conflict == conflicts.end()) throw LibraryError(LibraryFailure::UnknownPack, "no conflict on " + std::string(uuid));
  LibraryOutcome outcome;
  {
    GameFolderLock lock = LockFolder(gameDataFolder, lockWait);
    outcome.done.push_back("kept " + Describe(packs[conflict->packs.front()]) + " at " + packs[conflict->packs.front()].folder.string());
    // Starts at 1 because index 0 is the copy that stays.
    for (std::size_t i = 1; i < conflict->packs.size(); ++i) {
      const LibraryPack& other = packs[conflict->packs[i]];
      removals.Keep(other.folder, other.folder, ManifestOf(other), RemovalReason::Conflict);
      outcome.done.push_back("moved out " + Describe(other) + " from " + other.folder.string() + ", restorable");
    }
  }
  // Only now, because the conflict holds indexes into packs, which a scan would rebuild.
  Rescan();
  return outcome;
}

}  // namespace platform
