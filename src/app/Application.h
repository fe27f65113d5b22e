#pragma once
// One run of the application: settings, the main loop (simulated clock headless, real clock in a
// window), preferences in <data dir>/prefs.json, locales, the component types and the layout.
// A normal run and every `launchApp` of an automation flow make one; the host outlives them all.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AssetPaths.h"
#include "engine/ComponentRegistry.h"
#include "platform/GameLocations.h"
#include "engine/Container.h"
#include "engine/MainLoop.h"
#include "engine/Settings.h"
#include "platform/GameLocations.h"
#include "platform/Paths.h"

namespace host {
class Host;
class StandInLayers;
}

namespace platform {
class FileOpener;
class HttpClient;
class JavaBridge;
}

namespace engine {
class LayoutLoader;
}

namespace app {

class GameLibraryService;
class InstalledAddons;

struct ApplicationConfig {
  AssetPaths assets = AssetPaths::Default();
  std::filesystem::path dataDir;       // empty: $XDG_DATA_HOME/<applicationId>
  std::filesystem::path layout;        // empty: layout/main.json in the assets
  std::filesystem::path settingsFile;  // empty: the packaged defaults only
  // The user's own settings under the packaged defaults' override; empty: none.
  std::filesystem::path userSettingsFile = platform::UserSettingsFile::DefaultPath();
  std::vector<std::string> sets;       // "key=value", applied last
  std::optional<std::uint64_t> seed;   // simulated runs default to 0, so they repeat exactly
  bool simulatedClock = true;
  double fps = 60;
  // Add-on files to import once the mod list is shown (`modbay FILE...`).
  std::vector<std::filesystem::path> importFiles;
  // Component types beyond the application's own (test fixtures).
  std::function<void(engine::ComponentRegistry&)> extraComponents;

  // The settings of a run: assets' settings.json, then the settings file, then each `sets`
  // entry. Throws std::runtime_error / std::invalid_argument naming the bad file or entry.
  std::unique_ptr<engine::Settings> LoadSettings() const;
  // "layout/main.json" in the assets unless `layout` names a file.
  std::filesystem::path LayoutFile() const;
};

class Application {
 public:
  static constexpr const char* PreferencesFileName = "prefs.json";

  // Throws engine::LayoutError for a layout that cannot be loaded and std::runtime_error for
  // other start-up failures (settings, locales, data folder).
  Application(const ApplicationConfig& config, host::Host& host);
  // Without Stop() the run is dropped like Kill().
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The running application, or null.
  static Application* Current();

  // One frame: window events, the main loop's frame, presenting it.
  void Frame();
  // Asks the run to end normally (the window was closed, a quit request).
  void RequestQuit() { quitRequested = true; }
  bool QuitRequested() const { return quitRequested; }

  // Normal shutdown: the scene ends, then preferences are saved.
  void Stop();
  // Ends the run as a crash would: nothing is saved.
  void Kill();
  bool Running() const { return loop != nullptr; }

  engine::MainLoop& Loop() { return *loop; }
  host::Host& GetHost() { return host; }
  const AssetPaths& Assets() const { return config.assets; }
  const platform::Paths& GetPaths() const { return *paths; }
  engine::Container& GetContainer() { return container; }

 private:
  void End(bool save);
  void StartServices(const std::string& applicationId);

  ApplicationConfig config;
  host::Host& host;
  std::optional<platform::Paths> paths;
  engine::ComponentRegistry registry;
  engine::Container container;
  // Services outside the application; they outlive the loop, whose teardown waits for the
  // installer plugin's save threads.
  std::unique_ptr<platform::JavaBridge> javaBridge;
  std::unique_ptr<platform::HttpClient> httpClient;
  std::unique_ptr<platform::FileOpener> fileOpener;
  std::unique_ptr<GameLibraryService> gameLibrary;
  std::unique_ptr<InstalledAddons> installedAddons;
  std::unique_ptr<host::StandInLayers> standIns;
  std::unique_ptr<engine::LayoutLoader> loader;
  std::unique_ptr<engine::MainLoop> loop;
  bool quitRequested = false;
};

}  // namespace app
