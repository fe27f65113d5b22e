#pragma once
// The `modbay` command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  bool headless = false;
  std::filesystem::path flow;
  std::filesystem::path screenshot;
  std::filesystem::path dataDir;
  std::filesystem::path assets;
  std::filesystem::path layout;
  std::filesystem::path settings;
  std::vector<std::string> sets;  // "key=value"
  std::optional<std::uint64_t> seed;
  double fps = 60;
  std::optional<int> frames;
  std::optional<double> seconds;
  std::optional<int> monkey;  // random inputs to send, see app/Monkey.h
  std::filesystem::path audioCapture;
  std::string logLevel = "info";
  bool import = false;
  bool force = false;  // with --import: packs whose uuid conflicts with an installed pack go in too
  std::vector<std::filesystem::path> files;  // add-on files to import
  // The game library without a window (see platform/LibraryCommands.h).
  bool list = false;
  bool worlds = false;
  bool json = false;
  bool yes = false;
  std::string enable;
  std::string disable;
  std::string world;
  std::string remove;
  std::string restore;
  bool LibraryAction() const { return list || worlds || !enable.empty() || !disable.empty() || !remove.empty() || !restore.empty(); }
  // At the end: the first frame's time, the frames drawn and the peak memory (benchmarks, tests).
  bool stats = false;

  // Exit codes of the program.
  static constexpr int FlowFailedCode = 1;
  static constexpr int NoDisplayCode = 2;
  static constexpr int LayoutErrorCode = 3;
  static constexpr int StartupErrorCode = 4;
  static constexpr int UsageErrorCode = 64;

  struct Parsed;
  // Prints help, the version or the usage error itself.
  static Parsed Parse(int argc, const char* const* argv);
};

struct CommandLine::Parsed {
  std::optional<CommandLine> options;  // empty: the program ends with exitCode
  int exitCode = 0;
};

}  // namespace app
