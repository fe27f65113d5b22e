// The library page on a large game folder (500 packs, 50 worlds), in process: from the user's tap
// on "In your game" (the library read from the folder, the page's rows built) to the end of the
// first frame that shows them (with the icons of the rows in view read and decoded), against its
// goal (see bench/Goal.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Goal.h"
#include "app/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "host/Host.h"
#include "screens/mods/LibraryScreenController.h"
#include "services/library/GameLibraryService.h"
#include "support/GameFolders.h"
#include "support/LargeCatalogue.h"
#include "support/TempDir.h"

namespace {

// Every pack has its own 128 x 128 pack_icon.png, as the game's packs do.
void BuildGame(const testsupport::GameFolder& game, const std::filesystem::path& icon) {
  for (int i = 0; i < 250; ++i) {
    std::string rp = testsupport::TestUuid(2000 + i);
    std::filesystem::path folder =
        game.AddPack({.type = "resource", .folder = "RP " + std::to_string(i), .uuid = rp, .name = "Resources " + std::to_string(i)});
    std::filesystem::copy_file(icon, folder / "pack_icon.png");
    folder = game.AddPack({.type = "behavior", .folder = "BP " + std::to_string(i), .uuid = testsupport::TestUuid(1000 + i),
                           .name = "Behaviour " + std::to_string(i), .dependencies = {rp}});
    std::filesystem::copy_file(icon, folder / "pack_icon.png");
  }
  for (int w = 0; w < 50; ++w) game.AddWorld("world" + std::to_string(w), "World " + std::to_string(w), w);
}

void BM_LibraryPageFirstFrame(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  testsupport::TempDir temp;
  testsupport::GameFolder game(temp / "com.mojang");
  host::Picture icon = host::Picture::Blank(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) icon.Set(x, y, {x / 127.0f, y / 127.0f, 0.5f, 1});
  icon.SavePng(temp / "icon.png");
  BuildGame(game, temp / "icon.png");
  host::HostOptions options;
  host::Host host(options);
  app::ApplicationConfig config;
  const std::filesystem::path build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
  config.assets = app::AssetPaths(
      {testsupport::WriteLargeCatalogueAssets(temp / "assets", 12, std::filesystem::path(MODBAY_SOURCE_DIR) / "assets", build / "assets")});
  config.dataDir = temp / "data";
  config.userSettingsFile.clear();
  config.sets = {"game.dataFolder=" + game.Root().string()};
  app::Application application(config, host);
  for (int i = 0; i < 60 * 8; ++i) application.Frame();
  auto screens = application.Loop().GetScene().FindAll<app::LibraryScreenController>();
  if (screens.empty()) {
    benchgoal::Missing(state, "library page first frame", "ms", benchgoal::Direction::AtMost, 50, "no library page");
    return;
  }
  double readMs = 0, pageMs = 0;
  for (auto _ : state) {
    // A new library each time, so the read counts as the first one.
    app::GameLibraryService service(application.Loop().Config(), temp / "data");
    auto start = std::chrono::steady_clock::now();
    service.Library();
    auto read = std::chrono::steady_clock::now();
    screens.front()->ShowLibrary();
    application.Frame();
    auto end = std::chrono::steady_clock::now();
    readMs += std::chrono::duration<double, std::milli>(read - start).count();
    pageMs += std::chrono::duration<double, std::milli>(end - read).count();
    if (screens.front()->Shown() != 500) state.SkipWithError("the page does not show every pack");
    state.PauseTiming();
    screens.front()->GoBack();
    for (int i = 0; i < 30; ++i) application.Frame();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  benchgoal::AtMost(state, "library read for the page, 500 packs + 50 worlds", readMs / n, "ms", 100);
  benchgoal::AtMost(state, "library page first frame after the read", pageMs / n, "ms", 50);
  application.Stop();
}
BENCHMARK(BM_LibraryPageFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
