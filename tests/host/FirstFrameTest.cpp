// A screen looks right from the first frame it is drawn in: one layout pass settles every width,
// every wrapped text and every position, so the picture after that frame equals the picture two
// frames later. Run on the real application and its packaged screens with wrapped text (the consent
// card a new user sees first, the instructions), drawn offscreen.
#include <gtest/gtest.h>

#include <functional>

#include "HostTestSupport.h"
#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"
#include "ui/framework/WindowsManager.h"

namespace {

struct ScreenCase {
  const char* name;
  bool consentGiven;
  // Shows the screen during a frame, as a tap would (nothing: the application shows it by itself).
  std::function<void(app::WindowsManager&)> show;
  const char* screen;  // object path that must be on screen
};

class FirstFrameTest : public testing::TestWithParam<ScreenCase> {};

int DifferentPixels(const host::Picture& a, const host::Picture& b) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  int different = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) different += a.pixels[i] != b.pixels[i];
  return different;
}

TEST_P(FirstFrameTest, FirstFrameEqualsThirdFrame) {
  const ScreenCase& c = GetParam();
  hosttest::HeadlessRun run({}, 540, 960);
  run.config.assets = app::AssetPaths::Default();
  if (c.consentGiven) run.GiveConsent();
  auto application = run.Launch();
  application->Frame();
  engine::SceneObject* core = application->Loop().GetScene().Find("AppCore");
  ASSERT_NE(core, nullptr);
  auto* windows = core->GetComponent<app::WindowsManager>();
  if (c.show) engine::MainLoopDispatcher::Instance()->Post([&] { c.show(*windows); });
  application->Frame();
  engine::SceneObject* screen = application->Loop().GetScene().Find(c.screen);
  ASSERT_NE(screen, nullptr) << c.screen;
  ASSERT_TRUE(screen->ActiveInHierarchy()) << c.screen << " is not shown";
  host::Picture first = run.host.Capture();
  application->Frame();
  application->Frame();
  host::Picture third = run.host.Capture();
  int different = DifferentPixels(first, third);
  if (different != 0) {
    first.SavePng(testing::TempDir() + std::string(c.name) + "-first.png");
    third.SavePng(testing::TempDir() + std::string(c.name) + "-third.png");
  }
  EXPECT_EQ(different, 0) << "pictures kept in " << testing::TempDir();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FirstFrameTest,
    testing::Values(ScreenCase{"ConsentOnFirstLaunch", false, nullptr, "Canvas/ConsentScreen"},
                    ScreenCase{"Instructions", true, [](app::WindowsManager& w) { w.ShowInstructionScreen(); },
                               "Canvas/HelpScreen"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
