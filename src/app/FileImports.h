#pragma once
// Add-on files given on the command line: `modbay --import FILE...` puts them into the game
// without a window. (`modbay FILE...` goes through the window's ImportQueue.)
#include <filesystem>
#include <ostream>
#include <vector>

#include "engine/Settings.h"

namespace app {

// Exit codes of `--import`.
inline constexpr int ImportAllDoneCode = 0;
inline constexpr int ImportNoGameFolderCode = 4;
inline constexpr int ImportRefusedCode = 5;

// One line per pack on `out` (what, name, version, type, destination), one per refusal on `err`.
// 0 when every pack went in, 5 when any file or pack was refused, 4 when no game data folder was
// found (nothing is tried then).
int RunImportCommand(const std::vector<std::filesystem::path>& files, const engine::Settings& settings,
                     std::ostream& out, std::ostream& err);

}  // namespace app
