#pragma once
// Opens a staged add-on the way the desktop can. The setting `fileOpener` chooses how:
// - "auto" (the default): into the game with the game importer when the game's data folder is
//   found (GameDataFolder), else with xdg-open, which hands it to the application registered for
//   its type;
// - "import": always with the importer; no game data folder is an error;
// - anything else: that program, given the absolute path as its only argument through an argument
//   vector (never a shell).
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/Settings.h"
#include "platform/ChildProcess.h"
#include "platform/GameImporter.h"

namespace platform {

inline constexpr std::string_view FileOpenerKey = "fileOpener";

struct OpenResult {
  ChildProcess opener;                   // the program that took the file
  std::optional<ImportReport> imported;  // what the importer put into the game
  explicit operator bool() const { return opener || imported; }
};

// Where and how Open would import a file into the game.
struct ImportTarget {
  std::filesystem::path gameFolder;
  PackageLimits limits;
  std::filesystem::path removalStore;  // empty: replaced versions are not kept
};

class FileOpener {
 public:
  static constexpr std::string_view DefaultProgram = "xdg-open";
  static constexpr std::string_view AutoMode = "auto";
  static constexpr std::string_view ImportMode = "import";
  // An opener that fails says so at once (xdg-open ends with 3 or 4 when nothing takes the type);
  // one still running after this long has started whatever handles the file.
  static constexpr double StartSeconds = 3.0;

  explicit FileOpener(const engine::Settings& settings) : settings(settings) {}

  // Empty (false) with an error line when the file does not exist or the opener cannot be started.
  // The import route throws ImportError instead (NoGameFolder in "import" mode without a game).
  OpenResult Open(const std::filesystem::path& file) const;
  // The game folder the importer would use now, empty when the file would go to a program.
  std::optional<std::filesystem::path> ImportFolder() const;
  // The import Open would make now; none when the file would go to a program, or nowhere ("import"
  // mode without a game data folder: Open throws then). Lets a caller import on a thread of its own.
  std::optional<ImportTarget> ImportTargetNow() const;
  // The versions that imports replace are kept in this removal store (PackRemovals), restorable.
  void KeepReplacedPacksIn(std::filesystem::path removalStore) { this->removalStore = std::move(removalStore); }

 private:
  const engine::Settings& settings;
  std::filesystem::path removalStore;
};

}  // namespace platform
