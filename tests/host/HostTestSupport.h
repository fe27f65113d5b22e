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
};

// Runs `arguments` (arguments[0] is the program) with the given environment changes (an empty
// value removes the variable), in `workingFolder` when given; waits for the end.
ProcessResult RunProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {},
                         const std::filesystem::path& workingFolder = {});

// The fixture program (modbay with the fixture components) and the real one.
std::string FixtureApp();
std::string RealApp();

// A headless host and a launch configuration over a temporary data folder.
struct HeadlessRun {
  explicit HeadlessRun(const std::filesystem::path& layout, int width = 540, int height = 960,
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
