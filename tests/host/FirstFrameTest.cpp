// A screen looks right from the first frame it is drawn in: one layout pass settles every width,
// every wrapped text and every position, so the picture after that frame equals the picture two
// frames later. Run on the real application and its packaged screens with wrapped text (the consent
// card a new user sees first, the instructions), drawn offscreen.
#include <gtest/gtest.h>

#include <functional>

#include "HostTestSupport.h"
#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"
#include "framework/WindowsManager.h"
#include "screens/mods/PaginItem.h"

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
  // The first launch's consent card comes up at the end of the very first frame, which is what
  // `--frames 1 --screenshot` shows; a screen shown by a tap comes up in the frame after.
  if (c.show) {
    engine::MainLoopDispatcher::Instance()->Post([&] { c.show(*windows); });
    application->Frame();
  }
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
                    ScreenCase{"ModDescription", true, [](app::WindowsManager& w) { w.ShowAppDescriptionScreen(0); },
                               "Canvas/AppDescriptionScreen_0"},
                    ScreenCase{"Instructions", true, [](app::WindowsManager& w) { w.ShowInstructionScreen(); },
                               "Canvas/HelpScreen"},
                    ScreenCase{"Settings", true, [](app::WindowsManager& w) { w.ShowSettingsPopup(); }, "Canvas/SettingsPage"}),
    [](const auto& info) { return std::string(info.param.name); });

// A mod's page shown for the first time has, in the very frame it is shown in, one dot per picture
// of that mod with the first one marked (not the whole row of dots, none marked, until the frame
// after).
TEST(FirstFrameTest, ModPageShowsItsOwnDotsWithTheFirstMarkedFromItsFirstFrame) {
  struct Case {
    int mod;
    std::size_t pictures;
  };
  for (const Case& c : {Case{0, 4}, Case{1, 3}}) {
    SCOPED_TRACE(c.mod);
    hosttest::HeadlessRun run({}, 540, 960);
    run.config.assets = app::AssetPaths::Default();
    run.GiveConsent();
    auto application = run.Launch();
    application->Frame();
    engine::SceneObject* core = application->Loop().GetScene().Find("AppCore");
    ASSERT_NE(core, nullptr);
    auto* windows = core->GetComponent<app::WindowsManager>();
    engine::MainLoopDispatcher::Instance()->Post([&] { windows->ShowAppDescriptionScreen(c.mod); });
    application->Frame();
    const std::string path = "Canvas/AppDescriptionScreen_" + std::to_string(c.mod);
    engine::SceneObject* screen = application->Loop().GetScene().Find(path);
    ASSERT_NE(screen, nullptr) << path;
    ASSERT_TRUE(screen->ActiveInHierarchy());
    std::size_t shown = 0;
    std::vector<int> marked;
    for (app::PaginItem* dot : screen->GetComponentsInChildren<app::PaginItem>(true)) {
      if (!dot->Object().ActiveInHierarchy()) continue;
      ++shown;
      engine::SceneObject* mark = dot->Object().FindChild("Selected");
      if (mark && mark->ActiveSelf()) marked.push_back(dot->Id());
    }
    EXPECT_EQ(shown, c.pictures);
    EXPECT_EQ(marked, std::vector<int>{0});
  }
}

}  // namespace
