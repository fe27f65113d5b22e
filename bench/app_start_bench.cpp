// Start-up of a real window under Xvfb, second launch (a fresh copy of a data folder in which
// consent was given), each figure against its goal (see bench/Goal.h):
// - exec to first present: CLOCK_MONOTONIC taken right before the spawn against the program's own
//   report of its first present on the same clock (`--stats`: "first present clock"), with the
//   packaged 12 mods (goal 35 ms) and with 1,000 (45 ms); the median of the runs against the goal,
//   the worst beside it;
// - as a desktop user starts it: run as root (as CI and this machine run), the window runs as
//   "nobody" with a home of its own, because libX11 keeps its compiled Compose table (about 9 ms of
//   every start) only for users other than root; the start as root is shown beside it;
// - at 10,000 mods: the window's first frame (from main to the end of the first frame, goal
//   100 ms) and its peak memory through the loading screen onto the mod list (70 MB), the worst of
//   the runs.
#include <benchmark/benchmark.h>
#include <pwd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Goal.h"
#include "ProgramRuns.h"

namespace {

using namespace benchrun;

double MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct WindowRun {
  double execToPresentMs = 0;
  double firstFrameMs = 0;
  double peakMb = 0;
};

// The unprivileged user a desktop start runs as when the benchmark runs as root; none otherwise.
std::optional<passwd> DesktopUser() {
  if (geteuid() != 0) return std::nullopt;
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) throw std::runtime_error("no user \"nobody\" to start the window as");
  return *nobody;
}

// `folder` and everything in it handed to `user`; the folders above it opened for passing through.
void HandOver(const std::filesystem::path& folder, const passwd& user) {
  for (std::filesystem::path up = folder.parent_path(); up != up.parent_path(); up = up.parent_path()) {
    struct stat info {};
    if (::stat(up.c_str(), &info) == 0 && (info.st_mode & S_IXOTH) == 0) ::chmod(up.c_str(), (info.st_mode & 07777) | 0711);
  }
  ::lchown(folder.c_str(), user.pw_uid, user.pw_gid);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    ::lchown(entry.path().c_str(), user.pw_uid, user.pw_gid);
  }
}

// The desktop user's home: it stays from run to run, as a user's does, so the Compose cache is there.
std::filesystem::path DesktopHome(const testsupport::TempDir& temp) { return temp / "desktop-home"; }

// Hands the desktop user its home and the catalogue it reads, once before the runs.
void PrepareDesktopUser(const testsupport::TempDir& temp, const std::filesystem::path& assets, const passwd& user) {
  std::filesystem::create_directories(DesktopHome(temp));
  HandOver(DesktopHome(temp), user);
  if (!assets.empty()) HandOver(assets, user);
}

// One window run of `arguments` (after the program and its data folder) on `display`, as `user`
// when given; throws std::runtime_error when it fails or reports no present.
WindowRun RunWindow(const testsupport::TempDir& temp, const std::filesystem::path& consent, const std::string& display,
                    const std::filesystem::path& assets, const std::vector<std::string>& extra,
                    const std::optional<passwd>& user = std::nullopt) {
  std::filesystem::path data = FreshCopy(consent, temp / "data");
  std::filesystem::path home = temp.Path();
  std::vector<std::string> arguments;
  if (user) {
    home = DesktopHome(temp);
    HandOver(data, *user);
    arguments = {"setpriv", "--reuid=" + std::to_string(user->pw_uid), "--regid=" + std::to_string(user->pw_gid),
                 "--clear-groups", "--"};
  }
  arguments.insert(arguments.end(), {Program().string(), "--data-dir", data.string(), "--stats", "--log-level", "error"});
  if (!assets.empty()) arguments.insert(arguments.end(), {"--assets", assets.string()});
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const std::map<std::string, std::string> environment = {{"DISPLAY", display}, {"HOME", home.string()}};
  double spawned = MonotonicMs();
  Child child = Child::Start(arguments, temp / "window.txt", environment);
  if (child.Wait() != 0) throw std::runtime_error("the window run failed: " + child.Output());
  std::string output = child.Output();
  std::optional<double> present = StatOf(output, "first present clock");
  if (!present) throw std::runtime_error("the window reported no present: " + output);
  return {*present - spawned, StatOf(output, "first frame").value_or(1e9), StatOf(output, "peak memory").value_or(1e9)};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Exec to first present, one window of one frame per run; `mods` 12 is the packaged data.
void BM_WindowExecToFirstPresent(benchmark::State& state) {
  const int mods = static_cast<int>(state.range(0));
  const double goal = mods <= 12 ? 35 : 45;
  const std::string figure = "window exec to first present (" + std::to_string(mods) + " mods)";
  XServer x;
  testsupport::TempDir temp;
  std::filesystem::path assets = mods == 12 ? std::filesystem::path() : CatalogueAssets(mods);
  std::filesystem::path consent;
  std::optional<passwd> user;
  try {
    if (x.display.empty()) throw std::runtime_error("Xvfb cannot start");
    consent = ConsentGiven(temp, assets);
    user = DesktopUser();
    if (user) PrepareDesktopUser(temp, assets, *user);
    // Warms the page cache, and a desktop user's caches as that user's first start would.
    RunWindow(temp, consent, x.display, assets, {"--frames", "1"}, user);
  } catch (const std::exception& error) {
    benchgoal::Missing(state, figure, "ms", benchgoal::Direction::AtMost, goal, error.what());
    return;
  }
  std::vector<double> times, asRoot;
  for (auto _ : state) {
    try {
      times.push_back(RunWindow(temp, consent, x.display, assets, {"--frames", "1"}, user).execToPresentMs);
      if (user) asRoot.push_back(RunWindow(temp, consent, x.display, assets, {"--frames", "1"}).execToPresentMs);
    } catch (const std::exception& error) {
      benchgoal::Missing(state, figure, "ms", benchgoal::Direction::AtMost, goal, error.what());
      return;
    }
  }
  state.counters["worst_ms"] = *std::max_element(times.begin(), times.end());
  if (!asRoot.empty()) state.counters["as_root_median_ms"] = Median(asRoot);
  benchgoal::AtMost(state, figure, Median(times), "ms", goal);
}
BENCHMARK(BM_WindowExecToFirstPresent)->Arg(12)->Arg(1000)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 mods in a window: 9 s of it, the loading screen and then the mod list.
void BM_WindowTenThousandMods(benchmark::State& state) {
  const std::string firstFigure = "window first frame (10000 mods)", peakFigure = "window peak memory (10000 mods)";
  XServer x;
  testsupport::TempDir temp;
  std::filesystem::path assets = CatalogueAssets(10000);
  std::filesystem::path consent;
  try {
    if (x.display.empty()) throw std::runtime_error("Xvfb cannot start");
    consent = ConsentGiven(temp, assets);
  } catch (const std::exception& error) {
    benchgoal::Missing(state, firstFigure, "ms", benchgoal::Direction::AtMost, 100, error.what());
    return;
  }
  double first = 0, peak = 0;
  std::vector<double> presents;
  for (auto _ : state) {
    try {
      WindowRun run = RunWindow(temp, consent, x.display, assets, {"--seconds", "9"});
      first = std::max(first, run.firstFrameMs);
      peak = std::max(peak, run.peakMb);
      presents.push_back(run.execToPresentMs);
    } catch (const std::exception& error) {
      benchgoal::Missing(state, firstFigure, "ms", benchgoal::Direction::AtMost, 100, error.what());
      return;
    }
  }
  state.counters["exec_to_present_median_ms"] = Median(presents);
  benchgoal::AtMost(state, firstFigure, first, "ms", 100);
  benchgoal::AtMost(state, peakFigure, peak, "MB", 70);
}
BENCHMARK(BM_WindowTenThousandMods)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
