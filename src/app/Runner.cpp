#include "app/Runner.h"

#include <atomic>
#include <csignal>
#include <iostream>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/FileImports.h"
#include "app/FlowRunner.h"
#include "engine/Log.h"
#include "engine/ui/LayoutError.h"
#include "host/Host.h"
#include "platform/Paths.h"

namespace app {
namespace {

std::atomic<bool> stopSignal{false};

extern "C" void OnStopSignal(int) { stopSignal = true; }

engine::LogLevel LevelOf(const std::string& name) {
  if (name == "debug") return engine::LogLevel::Debug;
  if (name == "warning") return engine::LogLevel::Warning;
  if (name == "error") return engine::LogLevel::Error;
  return engine::LogLevel::Info;
}

ApplicationConfig ConfigOf(const CommandLine& options,
                           const std::function<void(engine::ComponentRegistry&)>& extraComponents) {
  ApplicationConfig config;
  if (!options.assets.empty()) config.assets = AssetPaths({options.assets});
  config.dataDir = options.dataDir;
  config.layout = options.layout;
  config.settingsFile = options.settings;
  config.sets = options.sets;
  config.seed = options.seed;
  // Flows always run on the simulated clock, so they repeat exactly, in a window too.
  config.simulatedClock = options.headless || !options.flow.empty();
  config.fps = options.fps;
  config.extraComponents = extraComponents;
  config.importFiles = options.files;
  return config;
}

host::HostOptions HostOptionsOf(const CommandLine& options, const engine::Settings& settings, const AssetPaths& assets) {
  host::HostOptions host;
  host.headless = options.headless;
  host.width = settings.GetInt("window.width", host.width);
  host.height = settings.GetInt("window.height", host.height);
  host.fps = options.fps;
  if (settings.Has("font")) host.font = platform::Paths::ExpandUserPath(settings.GetString("font"));
  if (settings.Has("fontBold")) host.fontBold = platform::Paths::ExpandUserPath(settings.GetString("fontBold"));
  host.audioCapture = options.audioCapture;
  // The application logo, which the desktop icons are drawn from too.
  host.icon = assets.Find("images/app_logo.png");
  return host;
}

// A normal run: until the window closes, or for the frames or seconds asked, or (headless with
// neither) one frame.
void RunApplication(Application& app, const CommandLine& options) {
  int frames = 0;
  double elapsed = 0;
  while (!app.QuitRequested() && !stopSignal) {
    app.Frame();
    ++frames;
    elapsed += app.Loop().GetTime().deltaTime;
    if (options.frames && frames >= *options.frames) break;
    if (options.seconds && elapsed >= *options.seconds - 1e-9) break;
    if (options.headless && !options.frames && !options.seconds) break;
  }
}

}  // namespace

int RunMain(int argc, const char* const* argv, const std::function<void(engine::ComponentRegistry&)>& extraComponents) {
  CommandLine::Parsed parsed = CommandLine::Parse(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  const CommandLine& options = *parsed.options;
  engine::Log::SetConsoleLevel(LevelOf(options.logLevel));
  // A normal run ends normally on Ctrl-C or a termination request (preferences saved); a flow
  // keeps the default, so an interrupted test run simply stops.
  if (options.flow.empty()) {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
  }

  ApplicationConfig config = ConfigOf(options, extraComponents);
  try {
    std::unique_ptr<engine::Settings> settings = config.LoadSettings();
    if (options.import) {
      // The lines printed say what happened; the log repeats them only when asked for.
      if (options.logLevel == "info") engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
      return RunImportCommand(options.files, *settings, std::cout, std::cerr);
    }
    host::Host host(HostOptionsOf(options, *settings, config.assets));
    int code = 0;
    if (!options.flow.empty()) {
      Flow flow = Flow::Load(options.flow);
      FlowRunner runner(config, host, std::cout, std::cerr);
      code = runner.Run(flow);
      // A passing flow whose picture was asked for and not written has not done its job.
      if (!options.screenshot.empty() && !host.SaveScreenshot(options.screenshot) && code == 0) {
        code = CommandLine::StartupErrorCode;
      }
      if (runner.App()) runner.App()->Stop();
    } else {
      Application app(config, host);
      RunApplication(app, options);
      if (!options.screenshot.empty() && !host.SaveScreenshot(options.screenshot)) code = CommandLine::StartupErrorCode;
      app.Stop();
    }
    if (!host.FinishAudio()) code = code == 0 ? CommandLine::StartupErrorCode : code;
    return code;
  } catch (const host::NoDisplayError& error) {
    std::cerr << "modbay: " << error.what() << "\n";
    return CommandLine::NoDisplayCode;
  } catch (const engine::LayoutError& error) {
    std::cerr << "modbay: layout error: " << error.what() << "\n";
    return CommandLine::LayoutErrorCode;
  } catch (const FlowError& error) {
    std::cerr << "modbay: " << error.what() << "\n";
    return CommandLine::FlowFailedCode;
  } catch (const std::exception& error) {
    std::cerr << "modbay: " << error.what() << "\n";
    return CommandLine::StartupErrorCode;
  }
}

}  // namespace app
