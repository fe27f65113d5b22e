/*
 * Turns argv into either a filled CommandLine or an exit code, and runs none of the requested work
 * itself. Each option is bound to a field of one local CommandLine, so parsing writes the fields
 * directly and an option that is not given keeps the default from the header. Value checks and the
 * rules between options are declared first; CLI11 applies them during the parse, and a broken rule
 * arrives as an exception that becomes a result without options.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace app {

CommandLine::Parsed CommandLine::Parse(int argc, const char* const* argv) {
  // The parser keeps references to these fields, so this object must stay in place until cli.parse
  // returns; the result then takes a copy.
  CommandLine options;
  CLI::App cli{"ModBay: a catalogue of game add-ons that installs the one you pick.", "modbay"};
  cli.set_version_flag("--version", std::string("modbay ") + MODBAY_VERSION);
  cli.add_flag("--headless", options.headless, "Run offscreen with the simulated clock (no window)");
  // The option pointers kept here and below serve only to state rules between options; this one
  // lets --monkey exclude --flow.
  auto* flow = cli.add_option("--flow", options.flow, "Run an automation flow (YAML); exit 0 when it passes, 1 when not")
                   ->check(CLI::ExistingFile);
  cli.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame when the run ends");
  cli.add_option("--data-dir", options.dataDir, "Private data folder (default: $XDG_DATA_HOME/<application id>)");
  cli.add_option("--assets", options.assets, "Packaged data folder (default: <program folder>/../share/modbay)")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--layout", options.layout, "Layout file to load (default: <assets>/layout/main.json)");
  cli.add_option("--settings", options.settings, "Settings file (JSON) over the packaged defaults")
      ->check(CLI::ExistingFile);
  // One value per --set, so that files may follow it; repeated, the values add up.
  cli.add_option("--set", options.sets, "Override one setting: key=value (repeatable; one each)")
      ->expected(1)
      ->allow_extra_args(false)
      ->take_all();
  // Stays empty when not given, so a caller can tell a missing seed from --seed 0.
  cli.add_option("--seed", options.seed, "Seed of the shared random generator");
  cli.add_option("--fps", options.fps, "Frames per second (window cap; simulated frame rate headless)")
      ->check(CLI::Range(1.0, 1000.0));
  // PositiveNumber refuses 0, and --seconds excludes this option, so at most one of the two limits
  // is ever set.
  auto* frames = cli.add_option("--frames", options.frames, "Run this many frames, then quit normally")
                     ->check(CLI::PositiveNumber);
  cli.add_option("--seconds", options.seconds, "Run this many seconds of frame time, then quit normally")
      ->check(CLI::PositiveNumber)
      ->excludes(frames);
  cli.add_option("--monkey", options.monkey,
                 "Send this many random inputs (with --seed), checking the application after each; exit 1 at the "
                 "first violation")
      ->check(CLI::PositiveNumber)
      ->excludes(flow);
  cli.add_option("--audio-capture", options.audioCapture, "Record the audio mix to a WAV file");
  cli.add_flag("--stats", options.stats, "At the end, print the first frame's time, the frames drawn and the peak memory");
  cli.add_option("--log-level", options.logLevel, "Console log level")
      ->check(CLI::IsMember({"debug", "info", "warning", "error"}));
  auto* import = cli.add_flag("--import", options.import,
                              "Import the FILEs into the game without a window; one line per pack; exit 0 when all "
                              "went in, 5 when any was refused, 4 when no game data folder was found");
  auto* files = cli.add_option("FILE", options.files,
                               "Add-on files (.mcpack, .mcaddon) to import into the game; without --import the "
                               "application starts and shows the result of each")
                    ->check(CLI::ExistingFile);
  import->needs(files);
  cli.add_flag("--force", options.force,
               "With --import: import a pack even when its uuid belongs to an installed pack of another kind or "
               "name (that pack is replaced)")
      ->needs(import);
  // The game library: what is in the game, turned on per world, removed and restored.
  auto* list = cli.add_flag("--list", options.list, "List every pack in the game: type, uuid, version, name, folder, worlds");
  auto* worlds = cli.add_flag("--worlds", options.worlds, "List every world: id, name, last played");
  cli.add_flag("--json", options.json, "With --list or --worlds: a JSON array (version as integers, worlds as ids)");
  auto* enable = cli.add_option("--enable", options.enable,
                                "Turn PACK (a uuid or an exact name) on in --world, with the packs it depends on");
  auto* disable = cli.add_option("--disable", options.disable, "Turn PACK off in --world");
  auto* world = cli.add_option("--world", options.world, "The world for --enable and --disable: a folder id or a level name");
  auto* remove = cli.add_option("--remove", options.remove, "Take PACK out of the game and its worlds, restorably");
  auto* restore = cli.add_option("--restore", options.restore, "Put back the last removal of PACK with its world entries");
  auto* yes = cli.add_flag("--yes", options.yes, "With --remove: go ahead although other packs depend on PACK");
  // The requirement is checked after all arguments are read, so --world may stand before or after
  // --enable.
  enable->needs(world);
  disable->needs(world);
  yes->needs(remove);
  // An action that changes or lists the game must be added here, or it could be combined with
  // another. For example, --list --worlds is a usage error.
  std::vector<CLI::Option*> actions = {list, worlds, enable, disable, remove, restore, import};
  for (CLI::Option* one : actions) {
    for (CLI::Option* other : actions) {
      // CLI11 throws when an option excludes itself, hence the test. Each pair is met twice, once
      // from either side, which is harmless.
      if (one != other) one->excludes(other);
    }
  }
  cli.footer(
      "Game library exit codes: 0 done, 5 refused (an unknown pack or world, a missing dependency, each named), "
      "4 no game data folder.");
  try {
    // Help and version requests are exceptions derived from ParseError, so their handlers must
    // come before the general one; otherwise --help would end with the usage error code.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return {std::nullopt, cli.exit(e)};
  } catch (const CLI::CallForVersion& e) {
    return {std::nullopt, cli.exit(e)};
  } catch (const CLI::ParseError& e) {
    // Called for the message it prints; its own return value is dropped so that every usage error,
    // such as --fps 0, ends with 64.
    cli.exit(e);
    return {std::nullopt, UsageErrorCode};
  }
  return {options, 0};
}

}  // namespace app
