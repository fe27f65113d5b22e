/*
 * Drives a horizontal pager through simulated frames and pointer input, then checks where its
 * content rests, which centring signals it raised and what displacement its effect received. The
 * fixture builds a scroll rect holding a row of four panels, and derived fixtures change only the
 * panel width or whether frames run before the test body. Tests start a move by call or by drag,
 * let frames run until the pager stops, and compare the content's x offset with the recorded
 * signals. Because signals accumulate in one list, a test that reuses the fixture must clear it
 * between cases.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "UiTestScene.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"

namespace {

using engine::Vec2;

// Keeps the last displacement each panel was given.
class RecordingEffect : public engine::ScrollSnapEffect {
 public:
  // Keyed by object name, so panels need distinct names; a later update overwrites the earlier
  // one.
  std::map<std::string, float> last;
  void OnItemUpdated(engine::RectTransform& item, float displacement) override { last[item.Object().Name()] = displacement; }
};

class PagerTest : public ::testing::Test {
 protected:
  // Equal to the pager box's width, so one page step moves the content by exactly 1080.
  static constexpr float PanelWidth = 1080;

  void SetUp() override { Build(PanelWidth); }

  // With settle false no frame has run on return, which leaves the first tick to the test.
  void Build(float panelWidth, bool settle = true) {
    engine::SceneObject& pagerObject = scene.ImageBox(*scene.canvasObject, "Pager", {0, 600, 1080, 600});
    scroll = &pagerObject.AddComponent<engine::ScrollRect>();
    scroll->SetVertical(false);
    engine::SceneObject& content = engine::CreateUiObject(pagerObject, "Content");
    auto* contentRect = content.GetComponent<engine::RectTransform>();
    // Anchored and pivoted on the left edge, the content has x 0 at the first panel and goes
    // negative as later panels come in: panel 2 rests at -2160.
    contentRect->SetAnchors({0, 0}, {0, 1});
    contentRect->SetPivot({0, 0.5f});
    content.AddComponent<engine::HorizontalLayoutGroup>();
    // The fitted width is the sum of the panels, 4 x 1080 = 4320, which leaves 3240 to scroll.
    content.AddComponent<engine::ContentSizeFitter>().SetHorizontalFit(engine::FitMode::PreferredSize);
    for (int i = 0; i < 4; ++i) {
      engine::SceneObject& panel = engine::CreateUiObject(content, "P" + std::to_string(i));
      panel.GetComponent<engine::RectTransform>()->SetSizeDelta({panelWidth, 600});
      panel.AddComponent<engine::Image>();
    }
    scroll->SetContent(contentRect);
    pager = &pagerObject.AddComponent<engine::HorizontalScrollSnap>();
    effect = &pagerObject.AddComponent<RecordingEffect>();
    // Connected before the first tick, so a signal raised while starting up would be recorded too.
    pager->onPanelCentered.AddListener([this](int now, int previous) { centred.push_back({now, previous}); });
    if (settle) Settle();
  }

  void Settle() {
    // Runs at least three frames even when the pager reports no movement, and gives up after 600
    // so a move that never ends cannot hang the test.
    for (int i = 0; i < 600 && (pager->IsMoving() || i < 3); ++i) scene.loop.Tick();
  }

  uitest::UiTestScene scene;
  engine::ScrollRect* scroll = nullptr;
  engine::HorizontalScrollSnap* pager = nullptr;
  RecordingEffect* effect = nullptr;
  std::vector<std::pair<int, int>> centred;
};

TEST_F(PagerTest, StartsRestingOnTheStartingPanelWithoutASignal) {
  EXPECT_EQ(pager->PanelCount(), 4);
  EXPECT_EQ(pager->CenteredPanel(), 0);
  EXPECT_FALSE(pager->IsMoving());
  EXPECT_TRUE(centred.empty());
  EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0);
}

// The first frame already has the panels placed: the jump lands on the starting panel and the
// effects see each panel where it is drawn, so the first picture is the settled one.
class FirstFramePagerTest : public PagerTest {
 protected:
  void SetUp() override { Build(PanelWidth, false); }
};

TEST_F(FirstFramePagerTest, PlacesPanelsAndEffectsOnTheFirstFrame) {
  scene.loop.Tick();
  // P2 and P3 are two and three panels away, yet read 1 because displacement is clamped to one
  // panel either side.
  const std::map<std::string, float> settled{{"P0", 0}, {"P1", 1}, {"P2", 1}, {"P3", 1}};
  EXPECT_EQ(effect->last, settled);
  EXPECT_FLOAT_EQ(scroll->Content()->AnchoredPosition().x, 0);
  scene.loop.Run(2);
  EXPECT_EQ(effect->last, settled);
}

TEST_F(PagerTest, GoToPanelRaisesTheCentredSignalOnceOnArrival) {
  pager->GoToPanel(2);
  scene.loop.Tick();
  EXPECT_TRUE(pager->IsMoving());
  EXPECT_TRUE(centred.empty());
  Settle();
  EXPECT_EQ(centred, (std::vector<std::pair<int, int>>{{2, 0}}));
  EXPECT_FLOAT_EQ(scroll->Content()->AnchoredPosition().x, -2 * PanelWidth);
  scene.loop.Run(30);
  EXPECT_EQ(centred.size(), 1u);
}

TEST_F(PagerTest, GoToTheRestingPanelRaisesNothing) {
  pager->GoToPanel(0);
  Settle();
  pager->GoToPanel(-5);  // clamped to panel 0
  Settle();
  EXPECT_TRUE(centred.empty());
  pager->GoToPanel(9);  // clamped to the last panel
  Settle();
  // The previous panel is still 0, so the two earlier calls left the centred panel unchanged.
  EXPECT_EQ(centred, (std::vector<std::pair<int, int>>{{3, 0}}));
}

TEST_F(PagerTest, EffectDisplacementAtRestAndMidMove) {
  pager->GoToPanel(1);
  Settle();
  EXPECT_EQ(effect->last, (std::map<std::string, float>{{"P0", -1}, {"P1", 0}, {"P2", 1}, {"P3", 1}}));

  // Hold a drag half a panel to the left: panels 1 and 2 sit half a reach either side.
  Vec2 from{800, 900};
  scene.loop.GetInput().QueuePointer(engine::PointerPhase::Down, scene.Window(from));
  scene.loop.Tick();
  for (int i = 1; i <= 10; ++i) {
    // Ten moves of 54 add up to 540, half of 1080. The pointer stays down, so no snap begins
    // before the checks.
    scene.loop.GetInput().QueuePointer(engine::PointerPhase::Move, scene.Window(from - Vec2{54.0f * i, 0}));
    scene.loop.Tick();
  }
  EXPECT_FLOAT_EQ(effect->last["P1"], -0.5f);
  EXPECT_FLOAT_EQ(effect->last["P2"], 0.5f);
  EXPECT_FLOAT_EQ(effect->last["P0"], -1);
  EXPECT_FLOAT_EQ(effect->last["P3"], 1);
}

TEST_F(PagerTest, ReleaseSnapsToNearestPanel) {
  const struct {
    const char* name;
    float distance;
    int steps;
    int panel;
    std::vector<std::pair<int, int>> signals;
  } cases[] = {
      {"short slow drag snaps back", 150, 60, 0, {}},
      {"past half snaps on", 700, 60, 1, {{1, 0}}},
      {"short fast swipe turns a page", 200, 2, 1, {{1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pager->GoToPanel(0);
    Settle();
    // Returning to panel 0 after a case that turned the page raises its own signal, which must not
    // count here.
    centred.clear();
    // The 200 unit swipe is short of the 540 halfway mark, so its speed, 100 a step against 2.5
    // for the slow 150 drag, is what turns the page.
    scene.Drag({900, 900}, {900 - c.distance, 900}, c.steps);
    Settle();
    EXPECT_EQ(pager->CenteredPanel(), c.panel);
    EXPECT_EQ(centred, c.signals);
    EXPECT_NEAR(scroll->Content()->AnchoredPosition().x, -c.panel * PanelWidth, 0.01f);
  }
}

// Panels half as wide as the viewport: the first and last cannot reach the centre.
class NarrowPagerTest : public PagerTest {
 protected:
  void SetUp() override { Build(540); }
};

TEST_F(NarrowPagerTest, PanelsThatCannotBeCentredStillEndTheMove) {
  pager->GoToPanel(3);
  Settle();
  EXPECT_FALSE(pager->IsMoving());
  // The content is 2160 wide in a 1080 view; centring panel 3 would take an offset of 1350, but
  // scrolling ends at 1080.
  EXPECT_NEAR(scroll->Content()->AnchoredPosition().x, -1080, 0.01f);  // the clamp limit
  pager->GoToPanel(0);
  Settle();
  EXPECT_NEAR(scroll->Content()->AnchoredPosition().x, 0, 0.01f);
  EXPECT_EQ(centred, (std::vector<std::pair<int, int>>{{3, 0}, {0, 3}}));
}

}  // namespace
