// The snapping pagers of the application turn one page on a quick flick shorter than half a page,
// although their scroll views glide no further on their own (inertia off): the drag's speed is
// measured all the same. A slow drag of the same length snaps back to the page it came from. Real screens, real pointer
// events through the input queue, a window at the reference size so a pixel is a layout unit.
#include <gtest/gtest.h>

#include <functional>

#include "HostTestSupport.h"
#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "framework/WindowsManager.h"

namespace {

struct FlickCase {
  const char* name;
  std::function<void(app::WindowsManager&)> show;
  const char* pager;  // object path of the pager
  float distance;     // px to the left; less than half a page
  int frames;         // frames the drag takes
  int pagesTurned;
};

class FlickTest : public testing::TestWithParam<FlickCase> {};

TEST_P(FlickTest, TurnsOnePageOnAQuickFlickOnly) {
  const FlickCase& c = GetParam();
  hosttest::HeadlessRun run({}, 1080, 1920);
  run.config.assets = app::AssetPaths::Default();
  run.GiveConsent();
  auto application = run.Launch();
  // Past the loading screen to the mod list, then the screen with the pager.
  engine::SceneObject* list = application->Loop().GetScene().Find("Canvas/ModSelectionScreen");
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 1200 && !list->ActiveInHierarchy(); ++i) application->Frame();
  ASSERT_TRUE(list->ActiveInHierarchy());
  auto* windows = application->Loop().GetScene().Find("AppCore")->GetComponent<app::WindowsManager>();
  engine::MainLoopDispatcher::Instance()->Post([&] { c.show(*windows); });
  for (int i = 0; i < 120; ++i) application->Frame();
  engine::SceneObject* pagerObject = application->Loop().GetScene().Find(c.pager);
  ASSERT_NE(pagerObject, nullptr) << c.pager;
  auto* pager = pagerObject->GetComponent<engine::HorizontalScrollSnap>();
  ASSERT_TRUE(pager && pager->IsActiveAndEnabled()) << c.pager << " is not shown";
  const int before = pager->CenteredPanel();
  ASSERT_LT(before + 1, pager->PanelCount());

  engine::Rect area = hosttest::ScreenRectOf(*application, c.pager);
  engine::Vec2 from{area.Center().x + c.distance / 2, area.Center().y};
  engine::Input& input = application->Loop().GetInput();
  input.QueuePointer(engine::PointerPhase::Down, from);
  application->Frame();
  for (int i = 1; i <= c.frames; ++i) {
    input.QueuePointer(engine::PointerPhase::Move, from - engine::Vec2{c.distance * static_cast<float>(i) / static_cast<float>(c.frames), 0});
    application->Frame();
  }
  input.QueuePointer(engine::PointerPhase::Up, from - engine::Vec2{c.distance, 0});
  for (int i = 0; i < 180; ++i) application->Frame();
  EXPECT_FALSE(pager->IsMoving());
  EXPECT_EQ(pager->CenteredPanel(), before + c.pagesTurned);
}

constexpr const char* Gallery = "Canvas/AppDescriptionScreen_0/contentScroll/Viewport/contentSizeFitter/Gallery/imagesScroll";
constexpr const char* Languages = "Canvas/SettingsPage/LanguageCard/scrollSnap";

void ShowGallery(app::WindowsManager& windows) { windows.ShowAppDescriptionScreen(0); }
void ShowLanguages(app::WindowsManager& windows) { windows.ShowSettingsPopup(); }

INSTANTIATE_TEST_SUITE_P(
    Pagers, FlickTest,
    // Pages are 924 px apart in the gallery, 624 px in the language pager.
    testing::Values(FlickCase{"GalleryQuickFlick", ShowGallery, Gallery, 360, 6, 1},
                    FlickCase{"GallerySlowDrag", ShowGallery, Gallery, 360, 90, 0},
                    FlickCase{"LanguagesQuickFlick", ShowLanguages, Languages, 240, 6, 1},
                    FlickCase{"LanguagesSlowDrag", ShowLanguages, Languages, 240, 90, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
