#pragma once
// One run with the real installer bridge: a main loop with its dispatcher, the private and packaged
// data folders in a temporary folder, the desktop installer plugin saving into <temp>/saved, and a
// recorder script as the file opener. The plugin is the real desktop one; it also notes every call
// the bridge makes (on the main thread), so tests see the exact contract arguments.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"
#include "platform/DesktopMinecraftPlugin.h"
#include "platform/FileOpener.h"
#include "platform/HttpClient.h"
#include "platform/JavaBridge.h"
#include "platform/Paths.h"
#include "platform/RecorderScript.h"
#include "services/catalogue/MinecraftPlugin.h"
#include "support/TempDir.h"

namespace testsupport {

struct PluginCall {
  std::string method;
  std::vector<std::string> arguments;  // the string arguments, in order
};

class NotingDesktopPlugin : public platform::DesktopMinecraftPlugin {
 public:
  NotingDesktopPlugin(const engine::Settings& settings, std::vector<PluginCall>& calls)
      : DesktopMinecraftPlugin(settings), calls(calls) {}

  platform::JavaValue CallStatic(std::string_view method, const platform::JavaArguments& arguments) override {
    PluginCall call{std::string(method), {}};
    for (const platform::JavaValue& value : arguments) {
      if (const auto* text = std::get_if<std::string>(&value)) call.arguments.push_back(*text);
    }
    calls.push_back(std::move(call));
    return DesktopMinecraftPlugin::CallStatic(method, arguments);
  }

 private:
  std::vector<PluginCall>& calls;
};

class InstallerTestRun {
 public:
  static constexpr const char* ApplicationId = "org.modbay.test";

  InstallerTestRun() : InstallerTestRun(std::make_unique<engine::SimulatedClock>()) {}
  explicit InstallerTestRun(std::unique_ptr<engine::Clock> clock) : loop(std::move(clock)) {
    settings.Set("saveFolder", SaveFolder().string());
    settings.Set("fileOpener", recorder.Script().string());
    settings.Set("game.installed", "true");
    bridge.RegisterClass(std::string(app::MinecraftPlugin::PluginClassName),
                         [this] { return std::make_shared<NotingDesktopPlugin>(settings, pluginCalls); });
    app::MinecraftPlugin::SetServices({&bridge, &paths, &http, &opener});
    loop.GetScene().Root().AddComponent<engine::MainLoopDispatcher>();
  }

  std::filesystem::path PrivateFolder() const { return temp / "private"; }
  std::filesystem::path StagingFolder() const { return temp / "private/addons"; }
  std::filesystem::path SaveFolder() const { return temp / "saved"; }
  std::filesystem::path WritePackaged(const std::string& name, std::string_view content) const {
    return temp.WriteFile("packaged/addons/" + name, content);
  }

  std::vector<PluginCall> CallsOf(std::string_view method) const {
    std::vector<PluginCall> found;
    for (const PluginCall& call : pluginCalls) {
      if (call.method == method) found.push_back(call);
    }
    return found;
  }

  // Runs frames until `done` holds; false when it still does not after a generous while (a hang,
  // not a slow machine).
  bool TickUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop.Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  // Waits (without frames) until the file opener has been called `count` times.
  bool WaitForOpenerCalls(std::size_t count) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (recorder.Calls().size() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  TempDir temp;
  engine::LogCapture log;
  engine::Settings settings;
  RecorderScript recorder{temp};
  std::vector<PluginCall> pluginCalls;
  platform::JavaBridge bridge{ApplicationId};
  platform::Paths paths{temp / "private", temp / "packaged"};
  platform::HttpClient http;
  platform::FileOpener opener{settings};
  // Last, so it goes first: the scene takes the bridge, and the plugin's save threads, with it.
  engine::MainLoop loop;
};

}  // namespace testsupport
