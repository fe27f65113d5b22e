#pragma once
// Shared pieces of the host tests: fixture files, a process runner that keeps the output, and an
// application started in-process on a headless host with the fixture components.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "host/Host.h"
#include "support/TempDir.h"

namespace hosttest {

std::filesystem::path Fixture(const std::filesystem::path& relative);

struct ProcessResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
  bool timedOut = false;
};

// How long a started program may run before it counts as hung: far above what the slowest run
// takes under the sanitizers on a busy machine, well below the test's own time limit.
constexpr int ProcessSecondsBound = 240;

// Runs `arguments` (arguments[0] is the program) with the given environment changes (an empty
// value removes the variable), in `workingFolder` when given, and waits for the end, at most
// `secondsBound`: then the program and everything it started are killed, and the result says so
// (exit code -1, `timedOut`, a last line in the output).
ProcessResult RunProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {},
                         const std::filesystem::path& workingFolder = {}, int secondsBound = ProcessSecondsBound);

// Shell functions for window scripts, put before each script by RunWindowScript. They need `pid`
// (the program started in the background) and LOG (the file its output goes to), and every wait
// in them has a bound:
//   wait_for TEXT [N]   until the log holds N lines (default 1) with TEXT; else stop, exit 90
//   count TEXT          how many log lines hold TEXT now
//   wait_end            until the program ends by itself; its status; else stop, exit 92
//   stop                end the program (TERM, then KILL after 20 s); its status
extern const char* const WindowScriptFunctions;

// Runs the shell script `scriptText` (after WindowScriptFunctions) in a fresh X server of its own
// (Xvfb, 1280 x 1024, the display number chosen by the server itself, so parallel runs never
// share one) with the given environment; the X server ends with the script. Exit 95: no server.
ProcessResult RunWindowScript(const testsupport::TempDir& temp, const std::string& scriptText,
                              const std::map<std::string, std::string>& environment);

// The fixture program (modbay with the fixture components) and the real one.
std::string FixtureApp();
std::string RealApp();

// A headless host and a launch configuration over a temporary data folder.
struct HeadlessRun {
  explicit HeadlessRun(const std::filesystem::path& layout, int width = 540, int height = 960,
                       std::vector<std::filesystem::path> assetRoots = {});
  // On a host with these options (headless).
  HeadlessRun(const std::filesystem::path& layout, const host::HostOptions& options,
              std::vector<std::filesystem::path> assetRoots = {});

  std::unique_ptr<app::Application> Launch();
  // Stores the consent choice, so that a launch goes straight on to the mod list.
  void GiveConsent();

  testsupport::TempDir temp;
  host::Host host;
  app::ApplicationConfig config;
};

// A 30 x 30 PNG: a red border 10 pixels wide around a blue centre (the render fixture's "nine").
void WriteNineSlicePicture(const std::filesystem::path& file);

// The on-screen rectangle (window pixels, origin top-left) of the object at `path`.
engine::Rect ScreenRectOf(app::Application& application, const std::string& path);

}  // namespace hosttest
