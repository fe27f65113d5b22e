/*
 * Builds one run of the app, drives its frames and takes it down. The constructor layers the
 * settings, resolves the paths, creates the main loop, starts the services, and only then loads
 * the layout, because the components in it are given those services through the container. The
 * host is attached after that, and last the import of any add-on files is started. Frame pumps
 * events, ticks the loop and only notes a wish to quit. Stop, Kill and the destructor all go
 * through End, which saves only for Stop.
 */
#include "app/Application.h"

#include <algorithm>
#include <stdexcept>

#include "app/Components.h"
#include "app/FileImports.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/RoutineJob.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UiSystem.h"
#include "framework/WindowsManager.h"
#include "host/Host.h"
#include "host/StandInLayers.h"
#include "services/library/GameLibraryService.h"
#include "services/library/GameLibraryWatcher.h"
#include "platform/AtomicFileWriter.h"
#include "platform/DesktopMinecraftPlugin.h"
#include "platform/FileOpener.h"
#include "platform/GameDataFolder.h"
#include "platform/GameImporter.h"
#include "platform/GameLocations.h"
#include "platform/HttpClient.h"
#include "platform/JavaBridge.h"
#include "platform/PackRemovals.h"
#include "services/catalogue/InstalledAddons.h"
#include "services/catalogue/MinecraftPlugin.h"

namespace app {
namespace {
// Set as soon as the loop exists and cleared at the close of End, so code running during layout
// load or scene teardown can reach the application through Current().
Application* current = nullptr;
}

// Later sources override earlier ones: with window.width 540 in the assets' settings.json, 600 in
// the user's file and --set window.width=800, the result is 800.
std::unique_ptr<engine::Settings> ApplicationConfig::LoadSettings() const {
  auto settings = std::make_unique<engine::Settings>();
  std::filesystem::path defaults = assets.Find("settings.json");
  if (!defaults.empty()) settings->LoadFile(defaults);
  // What the user picked on screen; --settings and --set still win.
  if (!userSettingsFile.empty()) platform::UserSettingsFile::LoadInto(*settings, userSettingsFile);
  if (!settingsFile.empty()) settings->LoadFile(settingsFile);
  for (const std::string& assignment : sets) settings->SetFromAssignment(assignment);
  return settings;
}

std::filesystem::path ApplicationConfig::LayoutFile() const {
  // Made absolute because the constructor takes the parent as the loader's base folder: a plain
  // main.json would have an empty parent.
  if (!layout.empty()) return std::filesystem::absolute(layout);
  std::filesystem::path found = assets.Find("layout/main.json");
  // When nothing is found the expected path is returned anyway, so the constructor's error can
  // name it.
  return found.empty() ? assets.Primary() / "layout" / "main.json" : found;
}

Application::Application(const ApplicationConfig& runConfig, host::Host& runHost)
    : config(runConfig), host(runHost) {
  std::unique_ptr<engine::Settings> settings = config.LoadSettings();
  std::string applicationId = settings->GetString(platform::Paths::ApplicationIdKey, platform::Paths::DefaultApplicationId);
  paths.emplace(platform::Paths::Resolve(applicationId, config.assets.Primary(), config.dataDir));
  paths->EnsurePrivateDataFolder();

  std::unique_ptr<engine::Clock> clock;
  if (config.simulatedClock) {
    clock = std::make_unique<engine::SimulatedClock>(1.0 / config.fps);
  } else {
    clock = std::make_unique<engine::RealClock>();
  }
  loop = std::make_unique<engine::MainLoop>(std::move(clock));
  current = this;
  try {
    loop->SetSettings(std::move(settings));
    // A given seed wins; a simulated run without one uses 0, so its random numbers repeat from run
    // to run.
    if (config.seed) {
      loop->Rng().Seed(*config.seed);
    } else if (config.simulatedClock) {
      loop->Rng().Seed(0);
    }
    loop->SetPreferences(std::make_unique<engine::Preferences>(paths->PrivateDataFolder() / PreferencesFileName));
    auto localization = std::make_unique<engine::Localization>();
    std::filesystem::path locales = config.assets.Find("locales");
    // Without a locales folder the service is still installed, just with nothing loaded, since the
    // layout loader is configured with it below.
    if (!locales.empty()) {
      localization->LoadFolder(locales);
      localization->SelectSystemLocale();
    }
    loop->SetLocalization(std::move(localization));

    // Needs the settings and private folder set up above, and creates the objects that the
    // container binds below.
    StartServices(applicationId);
    RegisterAllComponents(registry);
    if (config.extraComponents) config.extraComponents(registry);
    container.BindInstance<platform::Paths>(*paths);
    container.BindInstance<InstalledAddons>(*installedAddons);
    container.BindInstance<GameLibraryService>(*gameLibrary);
    loader = std::make_unique<engine::LayoutLoader>(registry);
    std::filesystem::path layoutFile = config.LayoutFile();
    std::error_code ec;
    // Only a missing file is told here; the loader's reader names anything else that stands there.
    if (!std::filesystem::exists(layoutFile, ec)) {
      throw engine::LayoutError(layoutFile.string(), "", "", "no such layout file (assets: " + config.assets.Describe() + ")");
    }
    loader->SetBaseFolder(layoutFile.parent_path());
    ConfigureLayoutLoader(*loader, config.assets, &loop->Locales());
    loader->Load(layoutFile, loop->GetScene(), container);
    // A layout without its own UI system still gets pointer events and drawing.
    if (loop->GetScene().FindAll<engine::UiSystem>().empty()) loop->GetScene().Root().AddComponent<engine::UiSystem>();
    // The game library looks for outside changes whatever the layout holds.
    if (loop->GetScene().FindAll<GameLibraryWatcher>().empty()) {
      loop->GetScene().Root().AddComponent<GameLibraryWatcher>(gameLibrary.get());
    }

    host.Attach(*loop, [assets = config.assets](const std::string& relative) { return assets.Find(relative); });
    standIns = std::make_unique<host::StandInLayers>(host.Layers());
  } catch (...) {
    // A constructor that throws does not get its destructor called, so the global pointer and the
    // host attachment are undone here.
    End(false);
    throw;
  }
  engine::Log::Info("Application started -> " + applicationId);
  if (!config.importFiles.empty()) {
    if (auto* windows = container.TryResolve<WindowsManager>()) {
      engine::RoutineJob::Make(ImportFilesJob(config.importFiles, loop->Config(), *windows, installedAddons.get(),
                                              platform::PackRemovals::StoreIn(paths->PrivateDataFolder()))).Start();
    } else {
      engine::Log::Error("No window manager: the add-on files are not imported");
    }
  }
}

void Application::StartServices(const std::string& applicationId) {
  // Writes that a crash or a kill cut short leave their temporary files; the files they were
  // meant to replace are whole.
  platform::AtomicFileWriter::RemoveLeftovers(paths->PrivateDataFolder() / MinecraftPlugin::AddonsFolderName, false);
  platform::DesktopMinecraftPlugin::RemoveLeftovers(loop->Config());
  javaBridge = std::make_unique<platform::JavaBridge>(applicationId);
  platform::DesktopMinecraftPlugin::Register(*javaBridge, loop->Config());
  httpClient = std::make_unique<platform::HttpClient>();
  fileOpener = std::make_unique<platform::FileOpener>(loop->Config());
  // An update keeps the version it replaces, so the library can roll it back.
  fileOpener->KeepReplacedPacksIn(platform::PackRemovals::StoreIn(paths->PrivateDataFolder()));
  // The plugin is handed plain pointers to objects this application owns, so all of them must
  // exist by now and stay alive while it uses them.
  MinecraftPlugin::SetServices({javaBridge.get(), &*paths, httpClient.get(), fileOpener.get()});
  // An import that a crash interrupted leaves only its temporary folders; they go now.
  if (std::optional<std::filesystem::path> game = platform::GameDataFolder::Find(loop->Config())) {
    platform::GameImporter::RemoveTemporaryFolders(*game);
  }
  gameLibrary = std::make_unique<GameLibraryService>(loop->Config(), paths->PrivateDataFolder());
  installedAddons = std::make_unique<InstalledAddons>(paths->PackagedDataFolder() / MinecraftPlugin::AddonsFolderName,
                                                      loop->Config(), gameLibrary.get());
}

Application::~Application() {
  // After Stop or Kill the loop is already gone; a run dropped without either ends unsaved.
  if (loop) End(false);
}

Application* Application::Current() { return current; }

void Application::Frame() {
  if (!host.PumpEvents()) quitRequested = true;
  loop->Tick();
  // Ctrl+Q and Ctrl+W end the run as the window's close button does, in a window and in flows.
  const auto& keys = loop->GetInput().KeyEvents();
  if (!quitRequested && std::any_of(keys.begin(), keys.end(), engine::IsQuitShortcut)) {
    engine::Log::Info("Quit by keyboard shortcut");
    quitRequested = true;
  }
  host.EndFrame();
}

void Application::Stop() {
  if (!loop) return;
  End(true);
  engine::Log::Info("Application stopped");
}

void Application::Kill() {
  if (!loop) return;
  End(false);
  engine::Log::Info("Application killed");
}

void Application::End(bool save) {
  standIns.reset();
  // A constructor that failed early has not attached yet, and a host attached to another loop must
  // keep it.
  if (host.Attached() == loop.get()) host.Detach();
  if (save) {
    // The scene goes first so that preferences its components change on the way down are part of
    // the save.
    loop->GetScene().Clear();
    loop->Prefs().Save();
  } else {
    // Whatever the scene does on its way down must not reach the disk either.
    loop->SetPreferences(std::make_unique<engine::Preferences>());
  }
  loop.reset();
  loader.reset();
  // A newer application may have taken the pointer over, and its entry must survive.
  if (current == this) current = nullptr;
}

}  // namespace app
