/*
 * Runs one LibraryCommand against a GameLibrary and prints what comes of it. RunLibraryCommand
 * calls Rescan before it acts, then either prints a listing itself or has the library make the
 * change and prints the lines of the returned outcome. Results and warnings go to separate
 * streams, so a script can read the listing without filtering it. A LibraryError ends here as a
 * "refused" line and an exit code.
 */
#include "platform/LibraryCommands.h"

#include <nlohmann/json.hpp>

#include <ctime>

#include "platform/GameLibrary.h"
#include "platform/LibraryError.h"

namespace platform {
namespace {

// An empty list becomes "-", so the last tab-separated column is not left blank; two worlds a and
// b give "a,b".
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
  return text.empty() ? "-" : text;
}

// Text lines are written as the loop runs, but the JSON array is collected and printed once at the
// end, so an empty library still gives a valid "[]".
void ListPacks(const GameLibrary& library, bool json, std::ostream& out) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const LibraryPack& pack : library.Packs()) {
    if (json) {
      // The version goes out as its three numbers: 1.2.3-beta is [1, 2, 3] here, while ToString in
      // the text listing keeps "-beta".
      all.push_back({{"type", PackTypeName(pack.type)},
                     {"uuid", pack.uuid},
                     {"version", {pack.version.parts[0], pack.version.parts[1], pack.version.parts[2]}},
                     {"name", pack.name},
                     {"folder", pack.folder.string()},
                     {"worlds", pack.worlds}});
    } else {
      out << PackTypeName(pack.type) << "\t" << pack.uuid << "\t" << pack.version.ToString() << "\t" << pack.name << "\t"
          << pack.folder.string() << "\t" << Joined(pack.worlds) << "\n";
    }
  }
  if (json) out << all.dump(2) << "\n";
}

void ListWorlds(const GameLibrary& library, bool json, std::ostream& out) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const LibraryWorld& world : library.Worlds()) {
    // Empty when lastPlayed is 0; that becomes null in the JSON and "-" in the text.
    std::string played = UtcTime(world.lastPlayed);
    if (json) {
      all.push_back({{"id", world.id}, {"name", world.name}, {"lastPlayed", played.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(played)}});
    } else {
      out << world.id << "\t" << world.name << "\t" << (played.empty() ? "-" : played) << "\n";
    }
  }
  if (json) out << all.dump(2) << "\n";
}

}  // namespace

std::string UtcTime(long long secondsSinceEpoch) {
  if (secondsSinceEpoch == 0) return "";
  std::time_t seconds = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  // A four-digit year needs 20 characters and the terminator.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

int RunLibraryCommand(const LibraryCommand& command, GameLibrary* library, std::ostream& out, std::ostream& err) {
  if (!library) {
    err << "modbay: no game data folder found: start the game once through its launcher, or choose its folder "
           "(game.dataFolder)\n";
    return LibraryNoGameFolderCode;
  }
  library->Rescan();
  // Problems of the scan are only warnings; the command still runs on what was found.
  for (const std::string& problem : library->Problems()) err << "warning: " << problem << "\n";
  try {
    LibraryOutcome outcome;
    switch (command.action) {
      // The listings have no outcome to print, so they return from inside the switch.
      case LibraryCommand::Action::List: ListPacks(*library, command.json, out); return LibraryDoneCode;
      case LibraryCommand::Action::Worlds: ListWorlds(*library, command.json, out); return LibraryDoneCode;
      case LibraryCommand::Action::Enable: outcome = library->Enable(command.pack, command.world); break;
      case LibraryCommand::Action::Disable: outcome = library->Disable(command.pack, command.world); break;
      case LibraryCommand::Action::Remove: outcome = library->Remove(command.pack, command.confirmed); break;
      case LibraryCommand::Action::Restore: outcome = library->Restore(command.pack); break;
    }
    for (const std::string& line : outcome.done) out << line << "\n";
    for (const std::string& line : outcome.warnings) err << "warning: " << line << "\n";
    return LibraryDoneCode;
  } catch (const LibraryError& error) {
    err << "refused: " << error.what();
    if (error.Failure() == LibraryFailure::NeedsConfirmation) err << " (add --yes to remove it anyway)";
    err << "\n";
    return error.Failure() == LibraryFailure::NoGameFolder ? LibraryNoGameFolderCode : LibraryRefusedCode;
  }
}

}  // namespace platform
