#pragma once
// The desktop stand-in for the phone's installer plugin "org.kerrow.bridge.PluginMinecraft".
// It keeps the plugin's contract (method names, argument order, reports through the
// "org.kerrow.bridge.McPluginCallback" proxy) and gives each call a desktop meaning:
// - the game counts as installed when `game.installed` is true, or with "auto" (the default) when
//   a Bedrock launcher data folder (GameDataFolder) or the configured game data folder exists;
// - "ApplyMod" saves a copy of the staged file into the save folder (`saveFolder`, default the
//   user's download folder) without ever overwriting a file there, on a thread of its own, which
//   then calls onSuccess() or onError(message) on the proxy;
// - "OpenAppByName" for the game's package starts the launcher (`game.launcher`).
// Calls come from the main thread; only the save work and its report run elsewhere.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Settings.h"
#include "platform/JavaBridge.h"

namespace platform {

inline constexpr std::string_view SaveFolderKey = "saveFolder";
inline constexpr std::string_view GameInstalledKey = "game.installed";
inline constexpr std::string_view GameLauncherKey = "game.launcher";

class DesktopMinecraftPlugin : public JavaClassObject {
 public:
  static constexpr std::string_view JavaClassName = "org.kerrow.bridge.PluginMinecraft";
  static constexpr std::string_view CallbackInterfaceName = "org.kerrow.bridge.McPluginCallback";
  // The game's Android package: the one app name that means something on the desktop.
  static constexpr std::string_view GamePackageName = "com.mojang.minecraftpe";
  static constexpr std::string_view DefaultLauncher = "mcpelauncher-client";

  explicit DesktopMinecraftPlugin(const engine::Settings& settings);
  // Waits for saves still running, so no thread outlives the plugin.
  ~DesktopMinecraftPlugin() override;
  DesktopMinecraftPlugin(const DesktopMinecraftPlugin&) = delete;
  DesktopMinecraftPlugin& operator=(const DesktopMinecraftPlugin&) = delete;

  // Registers the class name on the bridge; `settings` must outlive every plugin object.
  static void Register(JavaBridge& bridge, const engine::Settings& settings);

  std::string_view ClassName() const override { return JavaClassName; }
  // "Init"(activity), "SetCallbacks"(proxy), "IsMcpeInstalled"() -> bool,
  // "IsAppInstalled"(package) -> bool, "OpenAppByName"(package),
  // "ApplyMod"(staged absolute path, save name, "<application id>.provider").
  // Wrong arguments, an unknown method or a call before "Init" throw JavaError.
  JavaValue CallStatic(std::string_view method, const JavaArguments& arguments) override;

  bool IsGameInstalled() const;
  std::filesystem::path SaveFolder() const;
  static std::filesystem::path SaveFolderFor(const engine::Settings& settings);
  // Removes the temporary files that saves of an earlier process (killed halfway) left in the
  // save folder. Returns how many.
  static int RemoveLeftovers(const engine::Settings& settings);
  // "Name.mcpack", 0 -> "Name.mcpack"; 2 -> "Name (2).mcpack"; without an extension at the end.
  static std::string NumberedName(const std::string& name, int number);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void RequireInit(std::string_view method) const;
  void ApplyMod(const std::string& stagedPath, const std::string& saveName, const std::string& authority);
  void OpenGame() const;
  void JoinFinishedWorkers();

  const engine::Settings& settings;
  bool initialised = false;
  std::string applicationId;
  JavaProxyRef callback;
  std::vector<Worker> workers;
};

}  // namespace platform
