// The application as a user runs it, headless or in process, each figure against its goal (see
// bench/Goal.h; the real window's figures are in app_window_bench.cpp):
// - catalogues of 12, 100 and 1,000 mods generated from the packaged one, side by side: the first
//   frame and the peak memory of the real program (headless, second launch), and one frame on the
//   mod list while it scrolls (the loop's frame with the digest of what would be drawn).
// Every run of the program starts from a copy of a data folder in which consent was given.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Goal.h"
#include "ProgramRuns.h"
#include "app/Application.h"
#include "engine/Log.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "host/Host.h"

namespace {

using namespace benchrun;

// Runs the real program headless for one frame, second launch (a fresh copy of a data folder in
// which consent was given), `assets` empty for the packaged data; reports "<name> first frame" and
// "<name> peak memory", the slowest and largest of the runs: a goal holds for every start.
void FirstFrameRuns(benchmark::State& state, const std::string& name, const std::filesystem::path& assets,
                    double firstGoal = 150, double peakGoal = 80) {
  const std::string firstFigure = name + "first frame", peakFigure = name + "peak memory";
  testsupport::TempDir temp;
  std::filesystem::path consent;
  try {
    consent = ConsentGiven(temp, assets);
  } catch (const std::exception& error) {
    benchgoal::Missing(state, firstFigure, "ms", benchgoal::Direction::AtMost, firstGoal, error.what());
    return;
  }
  double first = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::path data = FreshCopy(consent, temp / "data");
    state.ResumeTiming();
    std::vector<std::string> arguments = {Program().string(), "--headless", "--data-dir", data.string(), "--frames", "1",
                                          "--stats", "--log-level", "error"};
    if (!assets.empty()) arguments.insert(arguments.end(), {"--assets", assets.string()});
    Child child = Child::Start(arguments, temp / "run.txt");
    if (child.Wait() != 0) {
      benchgoal::Missing(state, firstFigure, "ms", benchgoal::Direction::AtMost, firstGoal, "the run failed: " + child.Output());
      return;
    }
    first = std::max(first, StatOf(child.Output(), "first frame").value_or(1e9));
    peak = std::max(peak, StatOf(child.Output(), "peak memory").value_or(1e9));
  }
  benchgoal::AtMost(state, firstFigure, first, "ms", firstGoal);
  benchgoal::AtMost(state, peakFigure, peak, "MB", peakGoal);
}

// Catalogues of 12 to 100,000 mods side by side: the growth shows. A catalogue of 10,000 costs what
// one of 12 does (first frame 60 ms, peak 45 MB); 100,000 shows that the growth stays flat (400 ms, 150 MB).
void BM_CatalogueFirstFrame(benchmark::State& state) {
  const int mods = static_cast<int>(state.range(0));
  double firstGoal = mods >= 100000 ? 400 : mods >= 10000 ? 60 : 150;
  double peakGoal = mods >= 100000 ? 150 : mods >= 10000 ? 45 : 80;
  FirstFrameRuns(state, std::to_string(mods) + " mods: ", CatalogueAssets(mods), firstGoal, peakGoal);
}
BENCHMARK(BM_CatalogueFirstFrame)
    ->Arg(12)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Start-up of build/modbay itself with its packaged data; the whole process from spawn to exit is
// the benchmark's own time beside it.
void BM_ProgramStartToFirstFrame(benchmark::State& state) { FirstFrameRuns(state, "start-up ", {}); }
BENCHMARK(BM_ProgramStartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs the application in process on `mods` catalogue mods, past the loading screen onto the mod
// list, then one frame per benchmark iteration while the list scrolls: a fling of `fling` now and
// then, and at the end of the list back to its top. `afterFrame` runs after each frame. Returns the
// CPU time per frame in ms, or nothing after reporting `figure` as missing.
std::optional<double> ScrollingFrames(benchmark::State& state, const std::string& figure, double goal, int mods,
                                      const host::HostOptions& options, float fling,
                                      const std::function<void()>& afterFrame = {}) {
  testsupport::TempDir temp;
  std::filesystem::path assets = CatalogueAssets(mods);
  std::filesystem::path data;
  try {
    data = FreshCopy(ConsentGiven(temp, assets), temp / "data");
  } catch (const std::exception& error) {
    benchgoal::Missing(state, figure, "ms", benchgoal::Direction::AtMost, goal, error.what());
    return std::nullopt;
  }
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  host::Host host(options);
  app::ApplicationConfig config;
  config.assets = app::AssetPaths({assets});
  config.dataDir = data;
  app::Application application(config, host);
  engine::MainLoop& loop = application.Loop();
  // Past the loading screen onto the list.
  for (int i = 0; i < 60 * 12; ++i) application.Frame();
  engine::SceneObject* list = loop.GetScene().Find("Canvas/ModSelectionScreen/ModList");
  auto* scroll = list ? list->GetComponent<engine::ScrollRect>() : nullptr;
  if (!scroll || !list->ActiveInHierarchy()) {
    benchgoal::Missing(state, figure, "ms", benchgoal::Direction::AtMost, goal, "the mod list is not shown");
    return std::nullopt;
  }
  timespec begin{}, end{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &begin);
  for (auto _ : state) {
    if (scroll->Velocity().y < 200) scroll->SetVelocity({0, fling});
    if (scroll->VerticalNormalizedPosition() <= 0.001f) scroll->SetVerticalNormalizedPosition(1);
    application.Frame();
    if (afterFrame) afterFrame();
  }
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
  application.Stop();
  return ((end.tv_sec - begin.tv_sec) * 1e3 + (end.tv_nsec - begin.tv_nsec) / 1e6) / static_cast<double>(state.iterations());
}

// One frame on the mod list while it scrolls, in process: the loop's frame (input, updates, the
// list binding the items that come into view, layout) and the digest that decides whether the
// window draws. CPU time per frame.
void BM_ModListFrameWhileScrolling(benchmark::State& state) {
  const int mods = static_cast<int>(state.range(0));
  const std::string figure = "mod list frame CPU (" + std::to_string(mods) + " mods)";
  std::uint64_t digest = 0;
  std::optional<double> cpuMs = ScrollingFrames(state, figure, 1, mods, host::HostOptions{}, 6000,
                                                [&] { digest ^= engine::UiSystem::Instance()->DrawSignature(); });
  benchmark::DoNotOptimize(digest);
  if (cpuMs) benchgoal::AtMost(state, figure, *cpuMs, "ms", 1);
}
BENCHMARK(BM_ModListFrameWhileScrolling)->Arg(12)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One drawn frame while the mod list scrolls, in process on the software renderer at the window's
// size: drawing only what changed (the scrolled pixels moved, the uncovered strip drawn) against
// drawing the whole frame, in the same run. CPU time per drawn frame; goals 1.5 ms at 1080 x 1920
// and 0.5 ms at 540 x 960.
void BM_DrawnFrameWhileScrolling(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const bool damage = state.range(2) != 0;
  const double goal = width >= 1080 ? 1.5 : 0.5;
  const std::string figure = std::string(damage ? "drawn frame scrolling " : "whole frame scrolling ") + std::to_string(width) +
                             "x" + std::to_string(height);
  host::HostOptions options;
  options.width = width;
  options.height = height;
  options.renderEveryFrame = true;
  options.damageDrawing = damage;
  std::optional<double> cpuMs = ScrollingFrames(state, figure, goal, 100, options, 3000);
  if (!cpuMs) return;
  if (damage) {
    benchgoal::AtMost(state, figure, *cpuMs, "ms", goal);
  } else {
    state.counters["whole_frame_ms"] = *cpuMs;
  }
}
BENCHMARK(BM_DrawnFrameWhileScrolling)
    ->Args({1080, 1920, 1})
    ->Args({1080, 1920, 0})
    ->Args({540, 960, 1})
    ->Args({540, 960, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
