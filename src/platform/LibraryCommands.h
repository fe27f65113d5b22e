#pragma once
// The game library's commands, shared by the command line (`modbay --list`, `--worlds`,
// `--enable PACK --world WORLD`, `--disable`, `--remove`, `--restore`) and the developer console.
#include <ostream>
#include <string>

namespace platform {

class GameLibrary;

struct LibraryCommand {
  enum class Action { List, Worlds, Enable, Disable, Remove, Restore };
  Action action = Action::List;
  std::string pack;   // a uuid or an exact name
  std::string world;  // a folder id or a level name
  bool json = false;
  // Removing a pack that others depend on goes ahead (the command line's --yes).
  bool confirmed = false;
};

// Exit codes.
inline constexpr int LibraryDoneCode = 0;
inline constexpr int LibraryNoGameFolderCode = 4;
inline constexpr int LibraryRefusedCode = 5;

// Runs `command` on `library` (null when no game data folder was found: 4). Results go to `out`,
// one line each (or a JSON array for --json); refusals and warnings to `err`. 0 on success, 5 when
// refused (an unknown pack or world, a missing dependency, ... each named).
int RunLibraryCommand(const LibraryCommand& command, GameLibrary* library, std::ostream& out, std::ostream& err);

// "2026-01-01T10:00:00Z"; empty for 0.
std::string UtcTime(long long secondsSinceEpoch);

}  // namespace platform
