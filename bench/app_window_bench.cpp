// The real program in a window under Xvfb, each figure against its goal (see bench/Goal.h):
// - an idle window on the mod list, 10 s, at 540 x 960 and 1080 x 1920: the process's CPU time as
//   a share of one core;
// - the window's peak memory at 1080 x 1920 with description pages opened and left.
// Every run of the program starts from a copy of a data folder in which consent was given.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Goal.h"
#include "ProgramRuns.h"

namespace {

using namespace benchrun;

// 10 s of an idle window on the mod list, after 3 s for start-up and the first frames.
void BM_IdleWindowOnTheModList(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string cpuFigure = "idle window CPU " + size;
  XServer x;
  if (x.display.empty()) {
    benchgoal::Missing(state, cpuFigure, "% core", benchgoal::Direction::AtMost, 5, "Xvfb cannot start");
    return;
  }
  testsupport::TempDir temp;
  std::filesystem::path consent;
  try {
    consent = ConsentGiven(temp, CatalogueAssets(12));
  } catch (const std::exception& error) {
    benchgoal::Missing(state, cpuFigure, "% core", benchgoal::Direction::AtMost, 5, error.what());
    return;
  }
  double share = 0, peak = 0;
  for (auto _ : state) {
    std::filesystem::path data = FreshCopy(consent, temp / "data");
    Child child = Child::Start({Program().string(), "--assets", CatalogueAssets(12).string(), "--data-dir", data.string(),
                                "--set", "window.width=" + std::to_string(width), "--set",
                                "window.height=" + std::to_string(height), "--seconds", "14", "--stats", "--log-level",
                                "error"},
                               temp / "window.txt", {{"DISPLAY", x.display}, {"HOME", temp.Path().string()}});
    std::this_thread::sleep_for(std::chrono::seconds(3));
    double before = child.CpuSeconds();
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    double after = child.CpuSeconds();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (child.Wait() != 0) {
      benchgoal::Missing(state, cpuFigure, "% core", benchgoal::Direction::AtMost, 5, "the window run failed: " + child.Output());
      return;
    }
    share = 100 * (after - before) / seconds;
    peak = StatOf(child.Output(), "peak memory").value_or(0);
  }
  benchgoal::AtMost(state, cpuFigure, share, "% core", 5);
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_IdleWindowOnTheModList)->Args({540, 960})->Args({1080, 1920})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The window at 1080 x 1920 as it is used: the mod list, then four description pages opened with a
// click and left with the back key (xdotool), each shown for a second. The peak memory of it all.
void BM_WindowPeakMemory(benchmark::State& state) {
  const std::string figure = "window peak memory 1080x1920";
  XServer x;
  testsupport::TempDir temp;
  std::filesystem::path consent;
  try {
    if (x.display.empty()) throw std::runtime_error("Xvfb cannot start");
    if (std::system("command -v xdotool >/dev/null") != 0) throw std::runtime_error("xdotool is not installed");
    consent = ConsentGiven(temp, CatalogueAssets(12));
  } catch (const std::exception& error) {
    benchgoal::Missing(state, figure, "MB", benchgoal::Direction::AtMost, 80, error.what());
    return;
  }
  double peak = 0;
  for (auto _ : state) {
    std::filesystem::path data = FreshCopy(consent, temp / "data");
    Child child = Child::Start({Program().string(), "--assets", CatalogueAssets(12).string(), "--data-dir", data.string(),
                                "--set", "window.width=1080", "--set", "window.height=1920", "--seconds", "16", "--stats",
                                "--log-level", "error"},
                               temp / "window.txt", {{"DISPLAY", x.display}, {"HOME", temp.Path().string()}});
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // The first four cards of the list, at 1080 x 1920 (the list starts 264 pixels down; a card
    // and the gap below it are 312 pixels).
    const std::string xdotool = "DISPLAY=" + x.display + " xdotool search --sync --onlyvisible --name '^ModBay$' ";
    for (int card = 0; card < 4; ++card) {
      std::string y = std::to_string(264 + 144 + card * 312);
      std::system((xdotool + "mousemove --window %1 540 " + y + " click 1 >/dev/null 2>&1").c_str());
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
      std::system((xdotool + "key --window %1 Escape >/dev/null 2>&1").c_str());
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }
    if (child.Wait() != 0) {
      benchgoal::Missing(state, figure, "MB", benchgoal::Direction::AtMost, 80, "the window run failed: " + child.Output());
      return;
    }
    peak = StatOf(child.Output(), "peak memory").value_or(1e9);
    state.counters["frames_drawn"] = StatOf(child.Output(), "frames drawn").value_or(0);
  }
  benchgoal::AtMost(state, figure, peak, "MB", 80);
}
BENCHMARK(BM_WindowPeakMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
