#include "HostTestSupport.h"

#include <sys/wait.h>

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
                         const std::filesystem::path& workingFolder) {
  testsupport::TempDir scratch;
  std::filesystem::path outputFile = scratch / "output.txt";
  pid_t pid = testsupport::SpawnWithOutput(arguments, outputFile, environment, workingFolder);
  if (pid < 0) throw std::runtime_error("Cannot start " + arguments.front());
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
