#pragma once
// What is in a game data folder, as one model for the screens, the command line and the console:
// the packs in the global packs folders and inside each world, the worlds, which packs each world
// turns on, and the changes to all of that (turn on and off per world with dependencies, remove
// and restore, roll an update back, settle a uuid conflict).
//
// A launcher's com.mojang folder has behavior_packs/, resource_packs/, skin_packs/ and
// minecraftWorlds/<id>/; the game's dedicated server has server.properties, behavior_packs/,
// resource_packs/ and worlds/<level-name>/, and its one world is the one server.properties names.
//
// Reading never follows a link out of the game folder and never fails as a whole: a pack or a world
// that cannot be read is left out (or shown with its problem) and logged. Every change holds the
// GameFolderLock, writes atomically and keeps what it replaces restorable.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PackManifest.h"
#include "platform/PackRemovals.h"

namespace platform {

class WorldPackList;

struct LibraryPack {
  std::string uuid;  // lower case
  std::string name;  // localisation keys resolved
  std::string description;
  PackVersion version;
  PackType type = PackType::Behavior;
  std::filesystem::path folder;
  std::uint64_t size = 0;      // bytes of its files
  std::filesystem::path icon;  // pack_icon.png, empty when there is none
  std::vector<std::string> dependencies;        // header uuids, lower case
  std::vector<std::string> moduleDependencies;  // "@minecraft/server 1.8.0"
  std::vector<std::string> worlds;              // ids of the worlds that turn it on
  std::string inWorld;                          // the world whose folder carries it, else empty
};

struct LibraryWorld {
  std::string id;    // folder name
  std::string name;  // levelname.txt, else the id
  std::filesystem::path folder;
  std::filesystem::path icon;  // world_icon.jpeg, empty when there is none
  std::int64_t lastPlayed = 0;  // level.dat's time, seconds since the epoch; 0 when unknown
  std::string problem;          // a list file that cannot be read, for the screens
  // The pack ids of its lists in their order (lower case; "" for an entry without one).
  std::vector<std::string> behaviorPacks;
  std::vector<std::string> resourcePacks;
};

struct LibraryConflict {
  std::string uuid;
  std::vector<std::size_t> packs;  // indices into Packs(), newest version first
};

// What a change did, in lines for the user, and what the user should know.
struct LibraryOutcome {
  std::vector<std::string> done;
  std::vector<std::string> warnings;
};

class GameLibrary {
 public:
  // Our own files (removed packs, copies of list files) go under `privateDataFolder`. `language`
  // (an interface locale such as "pt-BR", or "de_DE") picks the texts/*.lang of packs whose names
  // are keys (see PackTextFiles).
  GameLibrary(std::filesystem::path gameDataFolder, std::filesystem::path privateDataFolder,
              std::string language = "en_US");

  // Reads everything. Never throws for what is in the folder.
  void Scan();
  // Looks at the times and sizes of what the last read looked at; reads again only when one
  // changed (or something appeared or went). True when it read again.
  bool Rescan();
  // Counts the reads that found something new; screens compare it to know when to rebuild.
  std::uint64_t Generation() const { return generation; }

  const std::filesystem::path& Folder() const { return gameDataFolder; }
  bool IsDedicatedServer() const { return dedicatedServer; }
  const std::vector<LibraryPack>& Packs() const { return packs; }
  // Last played first.
  const std::vector<LibraryWorld>& Worlds() const { return worlds; }
  std::vector<LibraryConflict> Conflicts() const;
  // Installed packs that name `pack`'s uuid among their dependencies.
  std::vector<const LibraryPack*> Dependents(const LibraryPack& pack) const;
  // Lines for the log about packs and worlds that could not be read.
  const std::vector<std::string>& Problems() const { return problems; }

  // A uuid (any case) or an exact name; global packs before packs inside worlds. Throws
  // LibraryError(UnknownPack) for none, and for a name that several different packs carry.
  const LibraryPack& FindPack(std::string_view uuidOrName) const;
  // A folder id or an exact level name. Throws LibraryError(UnknownWorld).
  const LibraryWorld& FindWorld(std::string_view idOrName) const;

  // Puts the pack and every uuid dependency it has (resolved among the global packs and the
  // world's own) first in the world's lists, each into the list of its kind; packs already on
  // stay where they are. Refuses before writing anything when a dependency is missing, naming it
  // and the pack that needs it.
  LibraryOutcome Enable(std::string_view pack, std::string_view world);
  // Takes out only that pack's entries; warns about packs on in that world that depend on it.
  LibraryOutcome Disable(std::string_view pack, std::string_view world);
  // Moves the pack into the removal store and takes it out of every world's lists. When other
  // installed packs depend on it, refuses with LibraryError(NeedsConfirmation) naming them, unless
  // `confirmed`.
  LibraryOutcome Remove(std::string_view pack, bool confirmed);
  // Puts back the last removal of that pack (uuid or name, as removed) and its world entries. A
  // version that is installed meanwhile (an update) goes into the store first, so a restore rolls
  // an update back and can itself be undone.
  LibraryOutcome Restore(std::string_view pack);
  // Keeps the newest of the packs sharing `uuid` and moves the others into the store.
  LibraryOutcome ResolveConflict(std::string_view uuid);

  PackRemovals& Removals() { return removals; }
  const PackRemovals& Removals() const { return removals; }

  // How long a change waits for another ModBay holding the game folder.
  std::chrono::milliseconds lockWait{10000};

 private:
  struct Seen {
    std::filesystem::path path;
    std::int64_t mtime = 0;
    std::int64_t size = -1;
    std::uint64_t inode = 0;
  };
  void See(const std::filesystem::path& path);
  void ReadPacksFolder(const std::filesystem::path& folder, const std::string& inWorld);
  void ReadWorld(const std::string& id, const std::filesystem::path& folder);
  std::filesystem::path WorldsFolder() const;
  std::filesystem::path CopiesFolder(const LibraryWorld& world) const;
  const LibraryPack* ResolveDependency(const std::string& uuid, const LibraryWorld& world) const;
  std::vector<const LibraryPack*> WithDependencies(const LibraryPack& pack, const LibraryWorld& world) const;
  void Warn(LibraryOutcome& outcome) const;
  void Written(const std::string& worldId, PackType type, const WorldPackList& list);

  std::filesystem::path gameDataFolder;
  std::filesystem::path privateDataFolder;
  std::string language;
  PackRemovals removals;
  bool dedicatedServer = false;
  std::string serverLevelName;
  std::vector<LibraryPack> packs;
  std::vector<LibraryWorld> worlds;
  std::vector<std::string> problems;
  std::vector<Seen> seen;
  std::uint64_t generation = 0;
};

// The language of $LC_ALL, $LC_MESSAGES or $LANG as the game names its texts ("de_DE"); "en_US"
// when none is set or it is "C"/"POSIX".
std::string LanguageOfEnvironment();

// True while the game's launcher (its client process) runs: it may write the world lists itself.
bool IsGameRunning();

}  // namespace platform
