#include "app/Runner.h"

#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/FileImports.h"
#include "app/FlowRunner.h"
#include "app/Monkey.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/StaleFiles.h"
#include "engine/ui/LayoutError.h"
#include "host/Host.h"
#include "platform/GameDataFolder.h"
#include "platform/GameLibrary.h"
#include "platform/LibraryCommands.h"
#include "platform/PackRemovals.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"

namespace app {
namespace {

std::atomic<bool> stopSignal{false};

// Smaller shows nothing usable; larger than any screen and than a texture may be.
constexpr int MinWindowSide = 100;
constexpr int MaxWindowSide = 8192;

// The handler only posts the semaphore (async-signal-safe); a watcher thread wakes the window,
// which sleeps until an event while nothing is due.
sem_t stopPosted;
extern "C" void OnStopSignal(int) {
  stopSignal = true;
  sem_post(&stopPosted);
}

class StopWatcher {
 public:
  StopWatcher() {
    sem_init(&stopPosted, 0, 0);
    thread = std::thread([this] {
      while (sem_wait(&stopPosted) == 0 || errno == EINTR) {
        if (done) return;
        if (stopSignal) engine::MainLoopDispatcher::WakeHost();
      }
    });
  }
  ~StopWatcher() {
    done = true;
    sem_post(&stopPosted);
    thread.join();
  }
  StopWatcher(const StopWatcher&) = delete;
  StopWatcher& operator=(const StopWatcher&) = delete;

 private:
  std::atomic<bool> done{false};
  std::thread thread;
};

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
  config.simulatedClock = options.headless || !options.flow.empty() || options.monkey.has_value();
  config.fps = options.fps;
  config.extraComponents = extraComponents;
  config.importFiles = options.files;
  return config;
}

host::HostOptions HostOptionsOf(const CommandLine& options, const engine::Settings& settings, const AssetPaths& assets) {
  host::HostOptions host;
  host.headless = options.headless;
  host.width = settings.GetIntInRange("window.width", MinWindowSide, MaxWindowSide, host.width);
  host.height = settings.GetIntInRange("window.height", MinWindowSide, MaxWindowSide, host.height);
  host.fps = options.fps;
  if (settings.Has("font")) host.font = platform::Paths::ExpandUserPath(settings.GetString("font"));
  if (settings.Has("fontBold")) host.fontBold = platform::Paths::ExpandUserPath(settings.GetString("fontBold"));
  host.audioCapture = options.audioCapture;
  // The application logo, which the desktop icons are drawn from too.
  host.icon = assets.Find("images/app_logo.png");
  return host;
}

using StatsClock = std::chrono::steady_clock;

// The resident-set high-water mark of this process in kB (Linux), 0 when unknown. Read from the
// process's own memory map, which a fresh program image starts anew.
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

void PrintStats(std::optional<double> firstFrameMs, std::uint64_t iterations, const host::Host& host) {
  char first[32] = "-";
  if (firstFrameMs) std::snprintf(first, sizeof first, "%.1f", *firstFrameMs);
  // The first present on CLOCK_MONOTONIC, which a starter shares: exec to first present.
  char present[32] = "-";
  if (std::optional<double> at = host.FirstPresentClockMs()) std::snprintf(present, sizeof present, "%.3f", *at);
  char text[256];
  std::snprintf(text, sizeof text,
                "Stats -> first frame %s ms, frames drawn %llu, loop iterations %llu, peak memory %.1f MB, first present clock %s ms",
                first, static_cast<unsigned long long>(host.FramesDrawn()), static_cast<unsigned long long>(iterations),
                static_cast<double>(PeakKilobytes()) / 1024.0, present);
  std::cout << text << std::endl;
}

// A normal run: until the window closes, or for the frames or seconds asked, or (headless with
// neither) one frame. `firstFrameMs` gets the time from `start` to the end of the first frame.
void RunApplication(Application& app, const CommandLine& options, StatsClock::time_point start,
                    std::optional<double>& firstFrameMs, std::uint64_t& frames) {
  // A window sleeps while nothing is due: a run of some frames keeps them coming, and a run of some
  // seconds wakes when they are up.
  engine::MainLoop& loop = app.Loop();
  if (options.frames) loop.AddFrameHook(engine::FramePhase::Render, [&loop] { loop.RequestNextFrame(); });
  // Frame time, counted as the loop counts it, so the frame the request wakes is the last one.
  const double end = loop.GetTime().time + options.seconds.value_or(0);
  if (options.seconds) {
    loop.RequestFrameAt(end);
    // The last frame must not sleep at its end: the run stops right after it.
    loop.AddFrameHook(engine::FramePhase::Render, [&loop, end] {
      if (loop.GetTime().time >= end - 1e-9) loop.RequestNextFrame();
    });
  }
  while (!app.QuitRequested() && !stopSignal) {
    app.Frame();
    if (frames == 0) firstFrameMs = std::chrono::duration<double, std::milli>(StatsClock::now() - start).count();
    ++frames;
    if (options.frames && frames >= static_cast<std::uint64_t>(*options.frames)) break;
    if (options.seconds && loop.GetTime().time >= end - 1e-9) break;
    if (options.headless && !options.frames && !options.seconds) break;
  }
}

// One window per private data folder: the folder is part of the name, so runs on folders of their
// own (tests, a second profile) never hand their files to each other.
std::string InstanceName(const std::string& applicationId, const std::filesystem::path& dataFolder) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : std::filesystem::absolute(dataFolder).lexically_normal().string()) {
    hash = (hash ^ c) * 1099511628211ull;
  }
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "-%016llx", static_cast<unsigned long long>(hash));
  return applicationId + suffix;
}

// `--list`, `--worlds`, `--enable`, ... on the game folder that the settings name or detection finds.
int RunLibraryCommandLine(const CommandLine& options, const ApplicationConfig& config, const engine::Settings& settings) {
  platform::LibraryCommand command;
  using Action = platform::LibraryCommand::Action;
  if (options.list) command.action = Action::List;
  if (options.worlds) command.action = Action::Worlds;
  if (!options.enable.empty()) command = {Action::Enable, options.enable, options.world};
  if (!options.disable.empty()) command = {Action::Disable, options.disable, options.world};
  if (!options.remove.empty()) command = {Action::Remove, options.remove, ""};
  if (!options.restore.empty()) command = {Action::Restore, options.restore, ""};
  command.json = options.json;
  command.confirmed = options.yes;
  std::optional<std::filesystem::path> game = platform::GameDataFolder::Find(settings);
  std::error_code error;
  if (game && !std::filesystem::is_directory(*game, error)) game.reset();
  std::optional<platform::GameLibrary> library;
  if (game) {
    std::string applicationId = settings.GetString(platform::Paths::ApplicationIdKey, platform::Paths::DefaultApplicationId);
    platform::Paths paths = platform::Paths::Resolve(applicationId, config.assets.Primary(), config.dataDir);
    library.emplace(*game, paths.PrivateDataFolder(), platform::LanguageOfEnvironment());
    library->Scan();
  }
  return platform::RunLibraryCommand(command, library ? &*library : nullptr, std::cout, std::cerr);
}

}  // namespace

int RunMain(int argc, const char* const* argv, const std::function<void(engine::ComponentRegistry&)>& extraComponents) {
  const StatsClock::time_point start = StatsClock::now();
  std::optional<double> firstFrameMs;
  std::uint64_t iterations = 0;
  engine::MarkProcessStart();
  // Over a file-size limit a write then fails with an error the writer handles (the temporary file
  // goes, "could not be saved"), instead of the signal killing us halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  CommandLine::Parsed parsed = CommandLine::Parse(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  const CommandLine& options = *parsed.options;
  engine::Log::SetConsoleLevel(LevelOf(options.logLevel));
  // A normal run ends normally on Ctrl-C or a termination request (preferences saved); a flow
  // keeps the default, so an interrupted test run simply stops.
  std::optional<StopWatcher> stopWatcher;
  if (options.flow.empty() && !options.monkey) {
    stopWatcher.emplace();
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
  }

  ApplicationConfig config = ConfigOf(options, extraComponents);
  try {
    std::unique_ptr<engine::Settings> settings = config.LoadSettings();
    if (options.import) {
      // The lines printed say what happened; the log repeats them only when asked for.
      if (options.logLevel == "info") engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
      std::string applicationId = settings->GetString(platform::Paths::ApplicationIdKey, platform::Paths::DefaultApplicationId);
      platform::Paths paths = platform::Paths::Resolve(applicationId, config.assets.Primary(), config.dataDir);
      return RunImportCommand(options.files, *settings, std::cout, std::cerr,
                              {options.force, &stopSignal, platform::PackRemovals::StoreIn(paths.PrivateDataFolder())});
    }
    if (options.LibraryAction()) {
      if (options.logLevel == "info") engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
      return RunLibraryCommandLine(options, config, *settings);
    }
    // A window that runs already takes the files and comes to the front; this run ends then.
    std::unique_ptr<platform::SingleInstance> instance;
    if (!options.headless && options.flow.empty() && !options.monkey) {
      std::string id = settings->GetString(platform::Paths::ApplicationIdKey, platform::Paths::DefaultApplicationId);
      platform::Paths paths = platform::Paths::Resolve(id, config.assets.Primary(), config.dataDir);
      platform::SingleInstance::Claim claim =
          platform::SingleInstance::Acquire(InstanceName(id, paths.PrivateDataFolder()), options.files);
      if (claim.outcome == platform::SingleInstance::Outcome::HandedOver) {
        std::cout << "modbay: the running ModBay window took over"
                  << (options.files.empty() ? std::string() : " " + std::to_string(options.files.size()) + " file(s)") << "\n";
        return 0;
      }
      if (claim.outcome == platform::SingleInstance::Outcome::First) {
        instance = std::move(claim.instance);
      } else {
        engine::Log::Info("Running without the one-window check -> " + claim.detail);
      }
    }
    host::Host host(HostOptionsOf(options, *settings, config.assets));
    int code = 0;
    if (options.monkey) {
      Monkey monkey(config, host, std::cout);
      code = monkey.Run(*options.monkey, options.seed.value_or(0));
    } else if (!options.flow.empty()) {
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
      if (instance) {
        engine::MainLoopDispatcher* dispatcher = engine::MainLoopDispatcher::Instance();
        instance->Listen([dispatcher, &app](std::vector<std::filesystem::path> files) {
          if (dispatcher) dispatcher->Post([&app, files = std::move(files)]() mutable { app.TakeHandedOverFiles(std::move(files)); });
        });
      }
      RunApplication(app, options, start, firstFrameMs, iterations);
      // No hand-over reaches a window that is closing.
      instance.reset();
      if (!options.screenshot.empty() && !host.SaveScreenshot(options.screenshot)) code = CommandLine::StartupErrorCode;
      app.Stop();
    }
    if (!host.FinishAudio()) code = code == 0 ? CommandLine::StartupErrorCode : code;
    if (options.stats) PrintStats(firstFrameMs, iterations, host);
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
