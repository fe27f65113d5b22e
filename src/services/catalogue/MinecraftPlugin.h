#pragma once
// The single gateway to everything outside the application that takes part in installing a mod:
// the native installer plugin ("org.kerrow.bridge.PluginMinecraft", reached through the Java
// bridge), the staging folder in private storage, the packaged add-ons, the file opener and HTTP.
//
// Automatic route: stage the packaged file, open it with the file opener. Manual route: stage it and
// hand it to the plugin's "ApplyMod" with a save name; the plugin reports through McPluginCallback.
// Network route: download into the staging folder (unless already staged), then "ApplyMod".
//
// The plugin reports on a thread of its own; the proxy posts each report to the MainLoopDispatcher,
// so the registered handlers always run on the main loop. Everything else is main thread only.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Signal.h"
#include "platform/FileOpener.h"
#include "platform/JavaBridge.h"

namespace platform {
class HttpClient;
class Paths;
}  // namespace platform

namespace app {

// A file that could not be staged (refused name, missing packaged file, unwritable storage). The
// text names the file and the reason; it is also logged at error level when raised.
class StagingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The services of one run that the bridge works with; all must outlive the run's scene.
struct InstallerServices {
  platform::JavaBridge* javaBridge = nullptr;  // with "org.kerrow.bridge.PluginMinecraft" registered
  const platform::Paths* paths = nullptr;
  platform::HttpClient* httpClient = nullptr;
  const platform::FileOpener* fileOpener = nullptr;
};

// The application side of the Java interface "org.kerrow.bridge.McPluginCallback".
class McPluginCallback : public platform::JavaProxy {
 public:
  static constexpr std::string_view JavaInterfaceName = "org.kerrow.bridge.McPluginCallback";

  McPluginCallback();

  // Until set, both hold shared do-nothing handlers, so the plugin's reports are ignored.
  std::function<void()> OnOperationSuccess;
  std::function<void(std::string)> OnOperationError;

  // Called by the plugin, from any thread: each posts its handler (with a copy of the message) to
  // the MainLoopDispatcher. Without a dispatcher the report is dropped with an error line.
  void onSuccess();
  void onError(std::string errorMessage);
  bool Invoke(std::string_view method, const std::vector<std::string>& arguments) override;
};

class MinecraftPlugin : public engine::Component {
 public:
  static constexpr std::string_view PluginClassName = "org.kerrow.bridge.PluginMinecraft";
  static constexpr std::string_view ObjectName = "AddonInstaller";
  static constexpr std::string_view AddonsFolderName = "addons";
  static constexpr std::string_view ProviderSuffix = ".provider";
  static constexpr const char* LastModNameKey = "lastModName";
  static constexpr double ProgressInterval = 0.1;

  // Gives the bridge the services of a run; the application sets them before its scene loads.
  // Setting them begins a new run, so a bridge destroyed with an earlier scene does not stop a new
  // one from being made.
  static void SetServices(const InstallerServices& value);

  // The bridge: on first access a scene object "AddonInstaller" is made under the current scene's
  // root and the bridge attached to it. Null once the bridge has been destroyed in this run (the
  // scene is going away). Throws std::logic_error when the services were never set or no main loop
  // runs.
  static MinecraftPlugin* Instance();
  static bool IsDestroying() { return isDestroying; }

  // Raised every ProgressInterval while a download runs (0..1), and once when it ends.
  engine::Signal<float> OnDownloadProgress;
  engine::Signal<bool> OnDownloadCompleted;

  // Registers the handlers for the plugin's reports through a new proxy; the latest one wins.
  void SetCallbacks(std::function<void()> onSuccess, std::function<void(std::string)> onError);
  // Plugin calls: a plugin that failed to start makes each of them throw platform::JavaError.
  bool CheckMcpeInstalled();
  bool CheckAppInstalled(const std::string& packageName);
  void OpenApp(const std::string& packageName);

  // Stage, then open with the file opener (which may import it into the game itself). Throws
  // StagingError (nothing is opened), platform::ImportError when the import refused the package,
  // std::runtime_error when the opener could not start.
  platform::OpenResult AddModFromApp(const std::string& modName);
  // The automatic route in two steps, so that the import can run on a thread of its own: stage the
  // file (throws StagingError) and get its absolute path, then see whether the opener would import
  // it (ImportTargetNow) and either import it there or Open it.
  std::filesystem::path StageForOpening(const std::string& modName);
  const platform::FileOpener& Opener() const { return *services.fileOpener; }
  // Stage, then "ApplyMod" with the save name. Throws StagingError (nothing is handed on).
  void AddModFromAppManually(const std::string& modName, const std::string& saveFileName);
  // "ApplyMod" with an empty save name for a file already staged, else after downloading it there.
  // The download lands under the mod's name only when it arrived whole. Every failure (a name that
  // is not a plain file name, no staging folder, connection, HTTP status >= 400, writing) is logged
  // and reported as OnDownloadCompleted(false); nothing is written and "ApplyMod" is not called.
  void AddModFromNetwork(const std::string& url, const std::string& modName);

  const std::string& PersistPath() const { return persistPath; }
  // PersistPath() + "/addons/".
  const std::string& AddonsPath() const { return addonsPath; }
  std::string StagedPath(const std::string& modName) const { return addonsPath + modName; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void CallAddModNative(const std::string& modName, const std::string& saveFileName);
  void MoveModToPersistFolder(const std::string& modName);
  void MoveToPersistFolderInternal(const std::string& modName);
  void CheckDirectory();
  void DownloadMod(const std::string& url, const std::string& modName, std::function<void(bool)> onComplete);
  engine::Routine FileDownloader(std::string url, std::string path, std::function<void(bool)> onComplete);
  platform::JavaBridge& Bridge() const;
  std::filesystem::path PackagedAddonsFolder() const;

  platform::JavaObjectRef minecraftPlugin;
  std::string persistPath;
  std::string addonsPath;

  static inline bool isDestroying = false;
  static inline MinecraftPlugin* instance = nullptr;
  static inline InstallerServices services;
};

}  // namespace app
