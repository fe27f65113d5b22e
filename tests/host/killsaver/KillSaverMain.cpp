// A process that does nothing but save, for the kill test: in a loop it saves preferences (the
// store's own Save) and hands a staged add-on to the desktop installer plugin's ApplyMod, which
// copies it into the save folder on its own thread, exactly as the application does. After the
// first full round it prints "ready". Arguments: <data folder> <save folder> <staged file>.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/Preferences.h"
#include "engine/Settings.h"
#include "platform/DesktopMinecraftPlugin.h"
#include "platform/JavaBridge.h"

namespace {

constexpr const char* ApplicationId = "com.modbay.killtest";

class Reports : public platform::JavaProxy {
 public:
  Reports() : JavaProxy(std::string(platform::DesktopMinecraftPlugin::CallbackInterfaceName)) {}
  bool Invoke(std::string_view, const std::vector<std::string>&) override {
    {
      std::lock_guard lock(mutex);
      ++count;
    }
    arrived.notify_all();
    return true;
  }
  void WaitFor(int total) {
    std::unique_lock lock(mutex);
    arrived.wait(lock, [&] { return count >= total; });
  }

 private:
  std::mutex mutex;
  std::condition_variable arrived;
  int count = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kill_saver DATA SAVES STAGED\n");
    return 64;
  }
  const std::filesystem::path data = argv[1];
  engine::Settings settings;
  settings.Set(std::string(platform::SaveFolderKey), argv[2]);
  platform::JavaBridge bridge(ApplicationId);
  platform::DesktopMinecraftPlugin::Register(bridge, settings);
  platform::JavaObjectRef plugin = bridge.NewObject(std::string(platform::DesktopMinecraftPlugin::JavaClassName));
  auto reports = std::make_shared<Reports>();
  bridge.CallStatic(plugin, "Init", {platform::JavaObjectRef(bridge.CurrentActivity())});
  bridge.CallStatic(plugin, "SetCallbacks", {platform::JavaProxyRef(reports)});
  engine::Preferences prefs(data / "prefs.json");
  for (int round = 1;; ++round) {
    bridge.CallStatic(plugin, "ApplyMod", {std::string(argv[3]), std::string("Castle.mcpack"),
                                           std::string(ApplicationId) + ".provider"});
    // Preferences are saved while the copy runs on the plugin's thread.
    for (int i = 0; i < 3; ++i) {
      prefs.SetInt("round", round);
      // The count is written into the text too, so a mix of two saves would show.
      prefs.SetString("text", std::string(4096, static_cast<char>('a' + round % 26)) + std::to_string(round));
      prefs.Save();
    }
    reports->WaitFor(round);
    if (round == 1) {
      std::printf("ready\n");
      std::fflush(stdout);
    }
  }
}
