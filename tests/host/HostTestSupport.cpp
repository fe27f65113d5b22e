#include "HostTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "engine/ui/Canvas.h"
#include "host/fixtures/FixtureComponents.h"

extern char** environ;

namespace hosttest {

std::filesystem::path Fixture(const std::filesystem::path& relative) {
  return std::filesystem::path(MODBAY_SOURCE_DIR) / "tests" / "host" / "fixtures" / relative;
}

std::string FixtureApp() { return MODBAY_FIXTURE_APP; }
std::string RealApp() { return MODBAY_APP; }

ProcessResult RunProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                         const std::filesystem::path& workingFolder) {
  testsupport::TempDir scratch;
  std::filesystem::path outputFile = scratch / "output.txt";
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [key, value] : environment) {
    if (value.empty()) {
      env.erase(key);
    } else {
      env[key] = value;
    }
  }
  std::vector<std::string> envStrings;
  for (const auto& [key, value] : env) envStrings.push_back(key + "=" + value);
  std::vector<char*> envp, argv;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = arguments;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  pid_t pid = 0;
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("Cannot start " + arguments.front());
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ProcessResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.output = testsupport::ReadFile(outputFile);
  return result;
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
    : host(Headless(width, height)) {
  if (assetRoots.empty()) assetRoots.push_back(temp / "assets");
  config.assets = app::AssetPaths(assetRoots);
  config.dataDir = temp / "data";
  config.layout = layout;
  config.extraComponents = hostfixtures::RegisterFixtureComponents;
}

std::unique_ptr<app::Application> HeadlessRun::Launch() { return std::make_unique<app::Application>(config, host); }

void HeadlessRun::GiveConsent() {
  std::filesystem::create_directories(config.dataDir);
  nlohmann::json prefs = {{app::AdsManager::IsAdmobNpaKey, "0"}, {app::AdsManager::IsVantorAdsConsentKey, "true"}};
  std::ofstream(config.dataDir / app::Application::PreferencesFileName) << prefs.dump();
}

void WriteNineSlicePicture(const std::filesystem::path& file) {
  host::Picture picture = host::Picture::Blank(30, 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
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
  for (engine::SceneObject* o = object; o; o = o->Parent()) {
    if (auto* c = o->GetComponent<engine::Canvas>(); c && c->IsRootCanvas()) canvas = c;
  }
  if (!rect || !canvas) throw std::runtime_error("No rectangle on a canvas at " + path);
  return canvas->CanvasToScreen(rect->WorldRect());
}

}  // namespace hosttest
