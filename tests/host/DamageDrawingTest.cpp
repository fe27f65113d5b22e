// Drawing only what changed leaves on the target exactly the pixels a whole new frame draws: after a
// scroll (whose pixels are moved, not drawn again), a hover, a fade, a popup opening and closing and
// a language switch, on the real screens, at the reference shape and at an odd size. The pixels are
// those the frames left behind, compared with a frame drawn afresh from the same state.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "HostTestSupport.h"
#include "services/ads/AdsManager.h"
#include "host/fixtures/FixtureComponents.h"
#include "engine/Localization.h"
#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/UiSystem.h"
#include "framework/WindowsManager.h"

namespace {

constexpr const char* List = "Canvas/ModSelectionScreen/ModList";

host::HostOptions DamageHost(int width, int height) {
  host::HostOptions options;
  options.headless = true;
  options.width = width;
  options.height = height;
  options.renderEveryFrame = true;
  options.damageDrawing = true;
  return options;
}

struct Step {
  const char* name;
  // Acts on the running application; frames run after it until the screen is still.
  std::function<void(app::Application&, engine::Input&)> act;
  // Frames the step takes (each drawn with damage only).
  int frames;
  // The frames moved a scrolled area's pixels at least once.
  bool moves = false;
  // At the reference shape: the most of the screen that the frames which moved pixels may draw
  // anew, on average (what moves with the scrolled pixels is not drawn again). At odd sizes an
  // item's pixel size may change by one as it moves, and then it is drawn anew.
  double drawnAtMost = 1.0;
};

class DamageDrawingTest : public testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    config.assets = app::AssetPaths::Default();
    config.dataDir = temp / "data";
    config.extraComponents = hostfixtures::RegisterFixtureComponents;
    std::filesystem::create_directories(config.dataDir);
    nlohmann::json prefs = {{app::AdsManager::IsAdmobNpaKey, "0"}, {app::AdsManager::IsVantorAdsConsentKey, "true"}};
    std::ofstream(config.dataDir / app::Application::PreferencesFileName) << prefs.dump();
    host = std::make_unique<host::Host>(DamageHost(GetParam().first, GetParam().second));
    ASSERT_TRUE(host->DamageDrawing());
    application = std::make_unique<app::Application>(config, *host);
    engine::SceneObject* list = application->Loop().GetScene().Find("Canvas/ModSelectionScreen");
    ASSERT_NE(list, nullptr);
    engine::SceneObject* loading = application->Loop().GetScene().Find("Canvas/LoadingScreen");
    ASSERT_NE(loading, nullptr);
    for (int i = 0; i < 1200 && (!list->ActiveInHierarchy() || loading->ActiveInHierarchy()); ++i) application->Frame();
    ASSERT_TRUE(list->ActiveInHierarchy());
    ASSERT_FALSE(loading->ActiveInHierarchy());
    for (int i = 0; i < 30; ++i) application->Frame();
  }

  // The frames drawn so far left the picture a whole frame draws now.
  void ExpectSameAsWholeFrame(const std::string& after) {
    host::Picture shown = host->Shown();
    host::Picture whole = host->Capture();
    ASSERT_EQ(shown.width, whole.width);
    ASSERT_EQ(shown.height, whole.height);
    std::size_t differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < whole.height; ++y) {
      for (int x = 0; x < whole.width; ++x) {
        std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(whole.width) + static_cast<std::size_t>(x);
        if (shown.pixels[at] == whole.pixels[at]) continue;
        if (differing++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
    EXPECT_EQ(differing, 0u) << "after " << after << ": first at " << firstX << "," << firstY;
  }

  testsupport::TempDir temp;
  app::ApplicationConfig config;
  std::unique_ptr<host::Host> host;
  std::unique_ptr<app::Application> application;
};

app::WindowsManager& Windows(app::Application& application) {
  return *application.Loop().GetScene().Find("AppCore")->GetComponent<app::WindowsManager>();
}

void Post(std::function<void()> action) { engine::MainLoopDispatcher::Instance()->Post(std::move(action)); }

TEST_P(DamageDrawingTest, LeavesThePixelsOfAWholeFrame) {
  const float h = static_cast<float>(GetParam().second);
  const float w = static_cast<float>(GetParam().first);
  std::vector<Step> steps = {
      {"a scroll",
       [&](app::Application&, engine::Input& input) {
         // A drag up through the list, a few pixels a frame, then let go: it glides on.
         input.QueuePointer(engine::PointerPhase::Down, {w / 2, h * 0.7f});
         for (int i = 1; i <= 12; ++i) {
           application->Frame();
           input.QueuePointer(engine::PointerPhase::Move, {w / 2, h * 0.7f - static_cast<float>(i) * h * 0.02f});
         }
         application->Frame();
         input.QueuePointer(engine::PointerPhase::Up, {w / 2, h * 0.7f - 12 * h * 0.02f});
       },
       90, true},
      {"a hover",
       [&](app::Application& app, engine::Input& input) {
         engine::UiSystem::Instance()->trackHover = true;
         engine::Rect item = hosttest::ScreenRectOf(app, std::string(List) + "/Viewport/Items/ModSelectScrollViewItem_4");
         input.QueuePointer(engine::PointerPhase::Move, item.Center());
       },
       5},
      {"the hover moving on",
       [&](app::Application& app, engine::Input& input) {
         engine::Rect item = hosttest::ScreenRectOf(app, std::string(List) + "/Viewport/Items/ModSelectScrollViewItem_5");
         input.QueuePointer(engine::PointerPhase::Move, item.Center());
       },
       5},
      {"a scroll under the hover",
       [&](app::Application&, engine::Input& input) {
         // The wheel, the pointer still: the hovered button and its mark move with the list.
         for (int i = 0; i < 6; ++i) {
           input.QueueWheel(-3);
           application->Frame();
           application->Frame();
         }
       },
       60, true, 0.05},
      {"a fade",
       [&](app::Application& app, engine::Input&) {
         auto* title = app.Loop().GetScene().Find("Canvas/ModSelectionScreen/Header/Subtitle")->GetComponent<engine::Graphic>();
         ASSERT_NE(title, nullptr);
         for (int i = 1; i <= 10; ++i) {
           engine::Color c = title->GetColor();
           c.a = 1.0f - 0.08f * static_cast<float>(i);
           title->SetColor(c);
           application->Frame();
         }
       },
       3},
      {"a popup opening", [&](app::Application& app, engine::Input&) { Post([&] { Windows(app).ShowSettingsPopup(); }); }, 60},
      {"the gallery of the language pager turning, its items fading",
       [&](app::Application& app, engine::Input&) {
         auto* pager = app.Loop().GetScene().Find("Canvas/SettingsPage/LanguageCard/scrollSnap")->GetComponent<engine::HorizontalScrollSnap>();
         ASSERT_NE(pager, nullptr);
         pager->GoToPanel(pager->CenteredPanel() + 1 < pager->PanelCount() ? pager->CenteredPanel() + 1 : 0);
       },
       90},
      {"a language switch",
       [&](app::Application& app, engine::Input&) {
         engine::Localization& locales = app.Loop().Locales();
         engine::Locale* other = locales.FindLocale("ru");
         ASSERT_NE(other, nullptr);
         locales.SelectLocale(other);
       },
       10},
      {"the popup closing", [&](app::Application& app, engine::Input&) { Post([&] { Windows(app).HideSettingsPopup(); }); }, 60},
  };
  for (const Step& step : steps) {
    int moves = 0;
    long long drawnWhileMoving = 0;
    step.act(*application, application->Loop().GetInput());
    for (int i = 0; i < step.frames; ++i) {
      application->Frame();
      const host::UiRenderer::FrameStats& stats = host->Renderer().LastFrameStats();
      if (!stats.moved) continue;
      ++moves;
      drawnWhileMoving += stats.damagedPixels;
    }
    const bool moved = moves > 0;
    if (moved && w * 1920 == h * 1080) {
      EXPECT_LE(static_cast<double>(drawnWhileMoving) / moves, step.drawnAtMost * static_cast<double>(w * h))
          << step.name << ": drawn anew while the pixels moved";
    }
    if (step.moves) {
      EXPECT_TRUE(moved) << step.name << ": the scrolled pixels were drawn again, not moved";
    }
    ExpectSameAsWholeFrame(step.name);
  }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, DamageDrawingTest, testing::Values(std::pair{540, 960}, std::pair{800, 1000}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
