/*
 * Runs child programs under a time limit and sets up in-process application runs for the host
 * tests. RunWindowScript puts the shell helpers and the caller's script in one file and passes it,
 * through a wrapper that starts an X server, to RunProcess, so a single deadline covers server,
 * script and program. HeadlessRun stays inside the test process: its constructor fills the
 * configuration, GiveConsent may add stored preferences, and Launch hands configuration and host
 * to the application, so both must be ready before Launch. ScreenRectOf then places an object of
 * that application in window pixels.
 */
#include "HostTestSupport.h"

#include <sys/wait.h>

#include <csignal>
#include <chrono>
#include <thread>

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/ui/Canvas.h"
#include "host/fixtures/FixtureComponents.h"
#include "services/ads/AdsManager.h"
#include "support/Spawn.h"

namespace hosttest {

std::filesystem::path Fixture(const std::filesystem::path& relative) {
  return std::filesystem::path(MODBAY_SOURCE_DIR) / "tests" / "host" / "fixtures" / relative;
}

std::string FixtureApp() { return MODBAY_FIXTURE_APP; }
std::string RealApp() { return MODBAY_APP; }

ProcessResult RunProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                         const std::filesystem::path& workingFolder, int secondsBound) {
  testsupport::TempDir scratch;
  std::filesystem::path outputFile = scratch / "output.txt";
  // The kill on time-out addresses the group -pid, so the child has to lead a process group of its
  // own.
  pid_t pid = testsupport::SpawnWithOutput(arguments, outputFile, environment, workingFolder);
  if (pid < 0) throw std::runtime_error("Cannot start " + arguments.front());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(secondsBound);
  int status = 0;
  ProcessResult result;
  for (;;) {
    // WNOHANG returns 0 while the child runs, which lets the loop check the deadline between
    // sleeps of 10 ms; a signal interrupting the call just means another round.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      // The whole group: a script's children (an X server, the program under test) go with it.
      ::kill(-pid, SIGKILL);
      // Collects the killed child, so that no zombie stays behind in the test process.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Follows the shell's convention: exit 3 gives 3, and death by signal 9 gives 128 + 9 = 137.
  result.exitCode = result.timedOut ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.output = testsupport::ReadFile(outputFile);
  if (result.timedOut) {
    result.output += "\n[" + arguments.front() + " still ran after " + std::to_string(secondsBound) + " s and was killed]\n";
  }
  return result;
}

// The waits count rounds of 0.05 s: 1200 rounds make about 60 s, the 400 in stop about 20 s. A
// script that ends with stop or wait_end returns the program's own status, since their last
// command is wait.
const char* const WindowScriptFunctions = R"sh(set -u
count() { grep -c -- "$1" "$LOG"; }
stop() {
  kill "$pid" 2>/dev/null
  i=0
  while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    if [ "$i" -gt 400 ]; then echo "did not end on TERM"; kill -9 "$pid"; break; fi
    sleep 0.05
  done
  wait "$pid"
}
wait_for() {
  i=0
  while [ "$(count "$1")" -lt "${2:-1}" ]; do
    i=$((i + 1))
    if [ "$i" -gt 1200 ]; then echo "gave up waiting for: $1"; stop; exit 90; fi
    sleep 0.05
  done
}
wait_end() {
  i=0
  while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    if [ "$i" -gt 1200 ]; then echo "still running"; stop; exit 92; fi
    sleep 0.05
  done
  wait "$pid"
}
)sh";

ProcessResult RunWindowScript(const testsupport::TempDir& temp, const std::string& scriptText,
                              const std::map<std::string, std::string>& environment) {
  std::filesystem::path script = temp.WriteFile("window.sh", std::string(WindowScriptFunctions) + scriptText);
  // -displayfd: the server takes a free display number and writes it once it accepts clients.
  const char* server = R"sh(set -u
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$XDIR/display" 2>"$XDIR/xvfb.log" &
xpid=$!
i=0
while [ ! -s "$XDIR/display" ]; do
  i=$((i + 1))
  if [ "$i" -gt 1200 ] || ! kill -0 "$xpid" 2>/dev/null; then echo "no X server"; cat "$XDIR/xvfb.log"; kill "$xpid"; exit 95; fi
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$XDIR/display")" sh "$1"
status=$?
kill "$xpid"
wait "$xpid"
exit "$status"
)sh";
  std::filesystem::path xdir = temp / "xserver";
  // Has to exist before the shell starts, because the redirections open files in it.
  std::filesystem::create_directories(xdir);
  std::map<std::string, std::string> env = environment;
  env["XDIR"] = xdir.string();
  // Keeps the program off a Wayland session of the desktop, so that it uses the X server started
  // here.
  env["WAYLAND_DISPLAY"] = "";
  return RunProcess({"sh", "-c", server, "xserver", script.string()}, env);
}

namespace {
host::HostOptions Headless(int width, int height) {
  host::HostOptions options;
  options.headless = true;
  options.width = width;
  options.height = height;
  return options;
}
}  // namespace

HeadlessRun::HeadlessRun(const std::filesystem::path& layout, int width, int height,
                         std::vector<std::filesystem::path> assetRoots)
    : HeadlessRun(layout, Headless(width, height), std::move(assetRoots)) {}

HeadlessRun::HeadlessRun(const std::filesystem::path& layout, const host::HostOptions& options,
                         std::vector<std::filesystem::path> assetRoots)
    : host(options) {
  // Without given roots, a run finds just the assets the test puts in its temporary folder.
  if (assetRoots.empty()) assetRoots.push_back(temp / "assets");
  config.assets = app::AssetPaths(assetRoots);
  config.dataDir = temp / "data";
  config.layout = layout;
  config.extraComponents = hostfixtures::RegisterFixtureComponents;
}

std::unique_ptr<app::Application> HeadlessRun::Launch() { return std::make_unique<app::Application>(config, host); }

// Replaces the whole preferences file; both values are stored as JSON strings, not as a number or
// a boolean. The stream closes at the end of its statement, so the file is complete on return.
void HeadlessRun::GiveConsent() {
  std::filesystem::create_directories(config.dataDir);
  nlohmann::json prefs = {{app::AdsManager::IsAdmobNpaKey, "0"}, {app::AdsManager::IsVantorAdsConsentKey, "true"}};
  std::ofstream(config.dataDir / app::Application::PreferencesFileName) << prefs.dump();
}

void WriteNineSlicePicture(const std::filesystem::path& file) {
  host::Picture picture = host::Picture::Blank(30, 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      // Columns and rows 10 to 19 are blue: x = 9 and x = 20 are already border.
      bool centre = x >= 10 && x < 20 && y >= 10 && y < 20;
      picture.Set(x, y, centre ? engine::Color{0, 0, 1, 1} : engine::Color{1, 0, 0, 1});
    }
  }
  std::filesystem::create_directories(file.parent_path());
  picture.SavePng(file);
}

engine::Rect ScreenRectOf(app::Application& application, const std::string& path) {
  engine::SceneObject* object = application.Loop().GetScene().Find(path);
  if (!object) throw std::runtime_error("No object " + path);
  auto* rect = object->GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = nullptr;
  // Climbs to the top without stopping at the first match, so the outermost root canvas wins.
  for (engine::SceneObject* o = object; o; o = o->Parent()) {
    if (auto* c = o->GetComponent<engine::Canvas>(); c && c->IsRootCanvas()) canvas = c;
  }
  if (!rect || !canvas) throw std::runtime_error("No rectangle on a canvas at " + path);
  return canvas->CanvasToScreen(rect->WorldRect());
}

}  // namespace hosttest
