// The game library on a large game folder, each figure against its goal (see bench/Goal.h): 500
// packs (250 behaviour packs, each needing its resource pack) and 50 worlds with ten packs on each.
// - the whole folder read by a new library (nothing kept from an earlier read; the files
//   themselves are in the page cache, as after the game has run);
// - a rescan when nothing changed;
// - turning a behaviour pack on in a world together with its resource pack (both lists written,
//   flushed to disk, the previous lists copied aside).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Goal.h"
#include "engine/Log.h"
#include "platform/GameLibrary.h"
#include "support/GameFolders.h"
#include "support/TempDir.h"

namespace {

constexpr int Pairs = 250;
constexpr int Worlds = 50;

struct LargeGame {
  testsupport::TempDir temp;
  testsupport::GameFolder game{temp / "com.mojang"};
  LargeGame() {
    for (int i = 0; i < Pairs; ++i) {
      std::string rp = testsupport::TestUuid(2000 + i);
      game.AddPack({.type = "resource", .folder = "RP " + std::to_string(i), .uuid = rp, .name = "Resources " + std::to_string(i)});
      game.AddPack({.type = "behavior", .folder = "BP " + std::to_string(i), .uuid = testsupport::TestUuid(1000 + i),
                    .name = "Behaviour " + std::to_string(i), .dependencies = {rp}});
    }
    for (int w = 0; w < Worlds; ++w) {
      std::string id = "world" + std::to_string(w);
      game.AddWorld(id, "World " + std::to_string(w), w);
      std::string behavior = "[", resource = "[";
      for (int k = 0; k < 10; ++k) {
        int i = (w * 10 + k) % Pairs;
        behavior += std::string(k ? "," : "") + R"({"pack_id":")" + testsupport::TestUuid(1000 + i) + R"(","version":[1,0,0]})";
        resource += std::string(k ? "," : "") + R"({"pack_id":")" + testsupport::TestUuid(2000 + i) + R"(","version":[1,0,0]})";
      }
      temp.WriteFile("com.mojang/minecraftWorlds/" + id + "/world_behavior_packs.json", behavior + "]");
      temp.WriteFile("com.mojang/minecraftWorlds/" + id + "/world_resource_packs.json", resource + "]");
    }
  }
};

LargeGame& Game() {
  static LargeGame game;
  return game;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_LibraryRead(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  LargeGame& game = Game();
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    platform::GameLibrary library(game.game.Root(), game.temp / "data");
    library.Scan();
    total += Ms(std::chrono::steady_clock::now() - start);
    if (library.Packs().size() != 2 * Pairs || library.Worlds().size() != Worlds) state.SkipWithError("the library misread the folder");
  }
  benchgoal::AtMost(state, "library read, 500 packs + 50 worlds", total / static_cast<double>(state.iterations()), "ms", 100);
}
BENCHMARK(BM_LibraryRead)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibraryUnchangedRescan(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  LargeGame& game = Game();
  platform::GameLibrary library(game.game.Root(), game.temp / "data");
  library.Scan();
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    bool changed = library.Rescan();
    total += Ms(std::chrono::steady_clock::now() - start);
    if (changed) state.SkipWithError("a rescan found a change where there was none");
  }
  benchgoal::AtMost(state, "library rescan, nothing changed", total / static_cast<double>(state.iterations()), "ms", 5);
}
BENCHMARK(BM_LibraryUnchangedRescan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibraryEnableWithDependency(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  LargeGame& game = Game();
  platform::GameLibrary library(game.game.Root(), game.temp / "data");
  library.Scan();
  // A pair that world49 does not have on yet.
  const std::string pack = testsupport::TestUuid(1000 + 7);
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    platform::LibraryOutcome outcome = library.Enable(pack, "world49");
    total += Ms(std::chrono::steady_clock::now() - start);
    if (outcome.done.size() != 2) state.SkipWithError("not both packs were turned on");
    state.PauseTiming();
    library.Disable(pack, "world49");
    library.Disable(testsupport::TestUuid(2000 + 7), "world49");
    state.ResumeTiming();
  }
  benchgoal::AtMost(state, "enable with its dependency", total / static_cast<double>(state.iterations()), "ms", 10);
}
BENCHMARK(BM_LibraryEnableWithDependency)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
