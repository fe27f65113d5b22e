// Installing from the packaged add-ons: staging a 64 MiB add-on through the bridge, next to `cp` of
// the same file in the same run, turn by turn. And the network route's download through the main
// loop, next to `curl -o` of the same loopback URL. Each side writes a fresh file every turn: what
// the previous turn wrote is deleted before, outside the timed part. Goals: at least 0.8 times
// the peer's speed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "Goal.h"
#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"
#include "platform/ChildProcess.h"
#include "platform/DesktopMinecraftPlugin.h"
#include "platform/FileOpener.h"
#include "platform/HttpClient.h"
#include "platform/JavaBridge.h"
#include "platform/Paths.h"
#include "services/catalogue/MinecraftPlugin.h"
#include "support/HttpTestServer.h"
#include "support/TempDir.h"

namespace {

constexpr std::size_t AddonSize = 64 << 20;
constexpr double MiB = 1 << 20;
constexpr const char* AddonName = "64_Large.mcaddon";

std::string AddonBody() {
  std::string body(AddonSize, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 + (i >> 12));
  return body;
}

double Seconds(std::chrono::steady_clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A run with the real bridge and desktop plugin; the file opener is `true`, which returns at once.
struct BridgeRun {
  BridgeRun() {
    settings.Set("fileOpener", "true");
    settings.Set("saveFolder", (temp / "saved").string());
    platform::DesktopMinecraftPlugin::Register(bridge, settings);
    app::MinecraftPlugin::SetServices({&bridge, &paths, &http, &opener});
    loop.GetScene().Root().AddComponent<engine::MainLoopDispatcher>();
  }
  app::MinecraftPlugin& Bridge() { return *app::MinecraftPlugin::Instance(); }

  testsupport::TempDir temp;
  engine::Settings settings;
  platform::JavaBridge bridge{"org.modbay.bench"};
  platform::Paths paths{temp / "private", temp / "packaged"};
  platform::HttpClient http;
  platform::FileOpener opener{settings};
  engine::MainLoop loop;
};

// Runs our way and the reference tool turn by turn on the same file, each timed on its own, and
// reports both throughputs and their ratio against the goal. `fresh` runs untimed before each turn
// (it deletes both sides' outputs); `settle` runs untimed after our turn.
template <class Ours, class Theirs>
void TurnByTurn(benchmark::State& state, const std::string& ours, const std::string& theirs, Ours runOurs,
                Theirs runTheirs, const std::function<void()>& fresh, const std::function<void()>& settle = {}) {
  double ourSeconds = 0;
  double theirSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fresh();
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    bool ourOk = runOurs();
    auto middle = std::chrono::steady_clock::now();
    if (settle) settle();
    auto theirsStart = std::chrono::steady_clock::now();
    bool theirOk = runTheirs();
    auto end = std::chrono::steady_clock::now();
    if (!ourOk || !theirOk) {
      state.SkipWithError((ours + " or " + theirs + " failed").c_str());
      return;
    }
    ourSeconds += Seconds(middle - start);
    theirSeconds += Seconds(end - theirsStart);
  }
  double megabytes = static_cast<double>(state.iterations()) * AddonSize / MiB;
  state.counters[ours + "_MiB_per_s"] = megabytes / ourSeconds;
  state.counters[theirs + "_MiB_per_s"] = megabytes / theirSeconds;
  benchgoal::AtLeast(state, ours + " vs " + theirs, theirSeconds / ourSeconds, "x", 0.8);
}

bool Run(const std::vector<std::string>& command) {
  platform::ChildProcess child = platform::ChildProcess::Spawn(command);
  return child && child.Wait() == 0;
}

void BM_Stage64MiBAddonVsCp(benchmark::State& state) {
  BridgeRun run;
  const std::filesystem::path packaged = run.temp.WriteFile(std::string("packaged/addons/") + AddonName, AddonBody());
  const std::string staged = run.Bridge().StagedPath(AddonName);
  TurnByTurn(
      state, "stage", "cp",
      [&] {
        run.Bridge().AddModFromApp(AddonName);
        return std::filesystem::file_size(staged) == AddonSize;
      },
      [&] { return Run({"cp", packaged.string(), (run.temp / "cp-copy.mcaddon").string()}); },
      [&] {
        std::filesystem::remove(staged);
        std::filesystem::remove(run.temp / "cp-copy.mcaddon");
      });
}
BENCHMARK(BM_Stage64MiBAddonVsCp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_NetworkInstall64MiBVsCurl(benchmark::State& state) {
  testsupport::HttpTestServer server;
  server.Serve("/large.mcaddon", 200, AddonBody());
  const std::string url = server.Url("/large.mcaddon");
  BridgeRun run;
  app::MinecraftPlugin& bridge = run.Bridge();
  std::optional<bool> written;
  bool saved = false;
  bridge.OnDownloadCompleted.AddListener([&](bool value) { written = value; });
  bridge.SetCallbacks([&] { saved = true; }, [&](const std::string&) { saved = true; });
  const std::string staged = bridge.StagedPath(AddonName);
  TurnByTurn(
      state, "install", "curl",
      [&] {
        written.reset();
        saved = false;
        bridge.AddModFromNetwork(url, AddonName);
        while (!written) run.loop.Tick();
        return *written;
      },
      [&] { return Run({"curl", "--silent", "--fail", "-o", (run.temp / "curl.mcaddon").string(), url}); },
      [&] {
        std::filesystem::remove(staged);
        std::filesystem::remove(run.temp / "curl.mcaddon");
        // The plugin's saved copies pile up otherwise (it never overwrites one).
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(run.temp / "saved", error)) {
          std::filesystem::remove(entry.path());
        }
      },
      // The plugin's copy into the save folder must not run alongside curl's turn.
      [&] {
        while (!saved) run.loop.Tick();
      });
}
BENCHMARK(BM_NetworkInstall64MiBVsCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
