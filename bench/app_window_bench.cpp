// The real program in a window under Xvfb (SDL's software renderer: no GPU there), each figure
// against its goal (see bench/Goal.h):
// - the mod list of 1,000 mods scrolled by the mouse wheel (xdotool, from outside) for several
//   seconds at 1080 x 1920 and 540 x 960: the process's CPU time as a share of one core (from
//   /proc/PID/stat), the frames drawn a second (it really scrolled at the frame rate) and the CPU
//   time of a drawn frame (drawing and presenting, as the program's debug log states it);
// - an idle window on the mod list, 10 s, at 540 x 960 and 1080 x 1920: the process's CPU time as
//   a share of one core; the loop iterations a second while nothing is scheduled;
// - the loading screen while the ad preload takes its time: frames drawn a second while nothing
//   changes, and frames drawn for each step of its count;
// - the window's peak memory at 1080 x 1920 with description pages opened and left.
// Every run of the program starts from a copy of a data folder in which consent was given.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Goal.h"
#include "ProgramRuns.h"

namespace {

using namespace benchrun;
using benchgoal::Direction;

// The frames a window has drawn so far by its debug log ("Frame drawn -> N, X ms"), and the sum of
// their milliseconds.
struct DrawnFrames {
  int frames = 0;
  double ms = 0;

  static DrawnFrames Of(const Child& child) {
    DrawnFrames drawn;
    const std::string output = child.Output();
    const std::string mark = "Frame drawn -> ";
    for (std::size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1)) {
      std::size_t comma = output.find(", ", at + mark.size());
      std::size_t end = output.find('\n', at);
      if (comma == std::string::npos || comma > end) continue;
      ++drawn.frames;
      drawn.ms += std::atof(output.c_str() + comma + 2);
    }
    return drawn;
  }
};

// The program in a window of its own X server, on the data of a first launch that gave consent.
struct WindowRun {
  XServer x;
  testsupport::TempDir temp;
  std::filesystem::path assets;
  std::filesystem::path consent;
  std::string failure;

  explicit WindowRun(int mods, bool withXdotool = false) : assets(CatalogueAssets(mods)) {
    try {
      if (x.display.empty()) throw std::runtime_error("Xvfb cannot start");
      if (withXdotool && std::system("command -v xdotool >/dev/null") != 0) throw std::runtime_error("xdotool is not installed");
      consent = ConsentGiven(temp, assets);
    } catch (const std::exception& error) {
      failure = error.what();
    }
  }
  std::map<std::string, std::string> Environment() const {
    return {{"DISPLAY", x.display}, {"HOME", temp.Path().string()}};
  }
  // Starts the program at `width` x `height` for `seconds` with --stats and `extra` arguments, and
  // waits until its window is mapped.
  Child Start(int width, int height, int seconds, const std::vector<std::string>& extra = {}) {
    std::filesystem::path data = FreshCopy(consent, temp / "data");
    std::vector<std::string> arguments = {Program().string(), "--assets", assets.string(), "--data-dir", data.string(),
                                          "--set", "window.width=" + std::to_string(width), "--set",
                                          "window.height=" + std::to_string(height), "--seconds", std::to_string(seconds),
                                          "--stats"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    Child child = Child::Start(arguments, temp / "window.txt", Environment());
    Child::Start({"timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^ModBay$"}, temp / "search.txt", Environment())
        .Wait();
    return child;
  }
};

// The mod list of 1,000 mods under the mouse wheel, a click every 40 ms for 9 s (the list glides on
// between clicks, so it moves every frame), after 3 s for start-up and the loading screen. Measured
// over 6 s from the second second of wheeling on: the process's CPU share of one core, the frames
// drawn a second and the CPU time of a drawn frame.
void BM_WindowScrollingTheModList(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const bool large = width >= 1080;
  const std::string cpuFigure = "window scrolling CPU " + size, rateFigure = "window scrolling frames " + size,
                    frameFigure = "window scrolling drawn frame " + size;
  const double frameGoal = large ? 1.5 : 0.5;
  WindowRun run(1000, true);
  if (!run.failure.empty()) {
    benchgoal::Missing(state, cpuFigure, "% core", Direction::AtMost, 10, run.failure);
    return;
  }
  double share = 0, rate = 0, frameMs = 0;
  for (auto _ : state) {
    Child child = run.Start(width, height, 16, {"--log-level", "debug"});
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::string wheel = "timeout 30 xdotool search --sync --onlyvisible --name '^ModBay$' mousemove --window %1 " +
                              std::to_string(width / 2) + " " + std::to_string(height / 2) + " click --repeat 225 --delay 40 5";
    Child scroller = Child::Start({"sh", "-c", wheel}, run.temp / "wheel.txt", run.Environment());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    double cpuBefore = child.CpuSeconds();
    DrawnFrames before = DrawnFrames::Of(child);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(6));
    double cpuAfter = child.CpuSeconds();
    DrawnFrames after = DrawnFrames::Of(child);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    scroller.Wait();
    if (child.Wait() != 0) {
      benchgoal::Missing(state, cpuFigure, "% core", Direction::AtMost, 10, "the window run failed: " + child.Output());
      return;
    }
    int frames = after.frames - before.frames;
    share = 100 * (cpuAfter - cpuBefore) / seconds;
    rate = frames / seconds;
    frameMs = frames > 0 ? (after.ms - before.ms) / frames : 0;
  }
  // A frame rate well below 60 would make the CPU share say little.
  if (large) {
    benchgoal::AtMost(state, cpuFigure, share, "% core", 10);
  } else {
    state.counters[cpuFigure] = share;
  }
  benchgoal::AtLeast(state, rateFigure, rate, "frames/s", 50);
  benchgoal::AtMost(state, frameFigure, frameMs, "ms", frameGoal);
}
BENCHMARK(BM_WindowScrollingTheModList)->Args({1080, 1920})->Args({540, 960})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Loop iterations on the idle mod list: two runs, idle for 4 and for 14 s; the ten seconds more
// of the longer one are what the loop makes of a quiet stretch with nothing scheduled.
void BM_IdleWindowLoopIterations(benchmark::State& state) {
  const std::string figure = "idle window loop iterations";
  WindowRun run(12);
  if (!run.failure.empty()) {
    benchgoal::Missing(state, figure, "/s", Direction::AtMost, 1, run.failure);
    return;
  }
  double perSecond = 0;
  for (auto _ : state) {
    std::optional<double> iterations[2];
    const int seconds[2] = {4, 14};
    for (int i = 0; i < 2; ++i) {
      Child child = run.Start(1080, 1920, seconds[i], {"--log-level", "error"});
      if (child.Wait() != 0) {
        benchgoal::Missing(state, figure, "/s", Direction::AtMost, 1, "the window run failed: " + child.Output());
        return;
      }
      iterations[i] = StatOf(child.Output(), "loop iterations");
    }
    if (!iterations[0] || !iterations[1]) {
      benchgoal::Missing(state, figure, "/s", Direction::AtMost, 1, "no loop iterations in --stats");
      return;
    }
    perSecond = (*iterations[1] - *iterations[0]) / (seconds[1] - seconds[0]);
  }
  benchgoal::AtMost(state, figure, perSecond, "/s", 1);
}
BENCHMARK(BM_IdleWindowLoopIterations)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// What a window's debug log says, in order: the frames it drew and the steps of the loading
// screen's count, each with its time of day in seconds.
struct LoggedEvent {
  enum class Kind { Frame, CountStep } kind;
  double at;
};
std::vector<LoggedEvent> LoggedEvents(const std::string& output) {
  std::vector<LoggedEvent> events;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    int h = 0, m = 0;
    double sec = 0;
    if (std::sscanf(line.c_str(), "[%d:%d:%lf]", &h, &m, &sec) != 3) continue;
    const double at = h * 3600.0 + m * 60.0 + sec;
    if (line.find("Frame drawn -> ") != std::string::npos) events.push_back({LoggedEvent::Kind::Frame, at});
    if (line.find("Loading progress -> ") != std::string::npos) events.push_back({LoggedEvent::Kind::CountStep, at});
  }
  return events;
}

// The loading screen at 1080 x 1920 while both ad networks take 30 s to load: one second with the
// overlay, then it counts a per cent at a time for 6 s (twice the popup delay of 3 s), nothing else
// moving. From the debug log: the frames drawn a second in the first second, after the first frame
// (nothing changes there: goal at most 2), and while counting, the frames drawn for each step of
// the count (goal at most 1: it draws when its text changes and at no other time), with the frames
// drawn a second beside it.
void BM_LoadingScreenFrames(benchmark::State& state) {
  const std::string stillFigure = "loading screen first second frames", stepFigure = "loading screen frames per count step";
  WindowRun run(12);
  if (!run.failure.empty()) {
    benchgoal::Missing(state, stillFigure, "frames/s", Direction::AtMost, 2, run.failure);
    return;
  }
  double stillRate = 0, perStep = 0, countingRate = 0;
  for (auto _ : state) {
    Child child = run.Start(1080, 1920, 9,
                            {"--log-level", "debug", "--set", "ads.admob.interstitial.loadSeconds=30", "--set",
                             "ads.vantor.interstitial.loadSeconds=30", "--set", "ads.vantor.rewarded.loadSeconds=30"});
    if (child.Wait() != 0) {
      benchgoal::Missing(state, stillFigure, "frames/s", Direction::AtMost, 2, "the window run failed: " + child.Output());
      return;
    }
    using Kind = LoggedEvent::Kind;
    std::vector<LoggedEvent> events = LoggedEvents(child.Output());
    auto firstFrame = std::find_if(events.begin(), events.end(), [](const LoggedEvent& e) { return e.kind == Kind::Frame; });
    auto firstStep = std::find_if(events.begin(), events.end(), [](const LoggedEvent& e) { return e.kind == Kind::CountStep; });
    auto lastStep = std::find_if(events.rbegin(), events.rend(), [](const LoggedEvent& e) { return e.kind == Kind::CountStep; });
    if (firstFrame == events.end() || firstStep == events.end()) {
      benchgoal::Missing(state, stillFigure, "frames/s", Direction::AtMost, 2, "no frames or no count in the log");
      return;
    }
    // The first second: after the first frame, until a little before the overlay goes.
    const double stillEnd = firstFrame->at + 0.95;
    int stillFrames = 0;
    for (auto e = std::next(firstFrame); e != events.end() && e->at < stillEnd; ++e) stillFrames += e->kind == Kind::Frame;
    stillRate = stillFrames / (stillEnd - firstFrame->at);
    // From the first step of the count to the frame that showed its last step.
    auto lastShown = std::find_if(lastStep.base(), events.end(), [](const LoggedEvent& e) { return e.kind == Kind::Frame; });
    if (lastShown == events.end()) {
      benchgoal::Missing(state, stepFigure, "frames", Direction::AtMost, 1, "the count's last step was not drawn");
      return;
    }
    int frames = 0, steps = 0;
    for (auto e = firstStep; e != std::next(lastShown); ++e) (e->kind == Kind::Frame ? frames : steps) += 1;
    perStep = static_cast<double>(frames) / steps;
    countingRate = frames / std::max(1e-3, lastShown->at - firstStep->at);
  }
  benchgoal::AtMost(state, stillFigure, stillRate, "frames/s", 2);
  benchgoal::AtMost(state, stepFigure, perStep, "frames", 1);
  state.counters["counting frames/s"] = countingRate;
}
BENCHMARK(BM_LoadingScreenFrames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
