/*
 * These tests check how queued pointer input turns into clicks, tints and toggle changes, which
 * element takes a hit, and what the draw list holds. Each one builds a small tree on the canvas of
 * its own UiTestScene, sends taps or drags, or queues single phases and ticks the loop, and then
 * compares counters, colours or recorded events. Rectangles and tap points are in canvas space
 * with y going up, while directly queued pointers are in window pixels and go through scene.Window
 * or are worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace {

using engine::Rect;
using engine::Vec2;

// The listener keeps a pointer to this counter, so after Attach the counter must stay at its
// address for as long as the button can be clicked.
struct Counter {
  int clicks = 0;
  void Attach(engine::Button& button) {
    button.onClick.AddListener([this] { ++clicks; });
  }
};

TEST(Button, ClickNeedsPressAndReleaseOnTheSameElementWithoutDrag) {
  uitest::UiTestScene scene;
  auto& a = scene.ImageBox(*scene.canvasObject, "A", {0, 0, 200, 200}).AddComponent<engine::Button>();
  auto& b = scene.ImageBox(*scene.canvasObject, "B", {400, 0, 200, 200}).AddComponent<engine::Button>();
  Counter ca, cb;
  ca.Attach(a);
  cb.Attach(b);

  scene.Tap({100, 100});
  EXPECT_EQ(ca.clicks, 1);
  // Press and release both land on a button, yet neither counts: A lost the release and B never
  // had the press.
  scene.Drag({100, 100}, {500, 100});  // released over another button
  EXPECT_EQ(ca.clicks, 1);
  EXPECT_EQ(cb.clicks, 0);
  // A ends at x = 200 and B starts at 400, so x = 300 hits neither and the sum stays at the one
  // click from the first tap.
  scene.Tap({300, 100});  // between the buttons
  EXPECT_EQ(ca.clicks + cb.clicks, 1);
  a.SetInteractable(false);
  scene.Tap({100, 100});
  EXPECT_EQ(ca.clicks, 1);
}

// The window grows and, before the frame that lays it out anew, a tap arrives in the new size's
// pixels: it presses what is under it at that size.
TEST(Button, ATapThatArrivesWithAResizeHitsWhatIsThereAtTheNewSize) {
  uitest::UiTestScene scene({270, 480});
  auto& button = scene.ImageBox(*scene.canvasObject, "A", {0, 0, 200, 200}).AddComponent<engine::Button>();
  Counter counter;
  counter.Attach(button);
  // Lays the button out at the old size first, so the later tap meets a layout that the resize has
  // made stale.
  scene.loop.Tick();
  engine::Screen() = {540, 960, {0, 0, 540, 960}};
  // The middle of the button at 540 x 960 (scale 0.5, origin top-left).
  scene.loop.GetInput().QueuePointer(engine::PointerPhase::Down, {50, 910});
  // In canvas units the point is 50 / 0.5 = 100 across and (960 - 910) / 0.5 = 100 up. At the old
  // height of 480 a y of 910 would lie outside the window, so a click proves the new size was
  // used.
  scene.loop.GetInput().QueuePointer(engine::PointerPhase::Up, {50, 910});
  scene.loop.Tick();
  EXPECT_EQ(counter.clicks, 1);
}

TEST(Button, PressedAndDisabledTintReachTheTargetGraphic) {
  uitest::UiTestScene scene;
  engine::SceneObject& object = scene.ImageBox(*scene.canvasObject, "A", {0, 0, 200, 200});
  auto& button = object.AddComponent<engine::Button>();
  auto* image = object.GetComponent<engine::Image>();
  scene.loop.GetInput().QueuePointer(engine::PointerPhase::Down, scene.Window({50, 50}));
  scene.loop.Tick();
  EXPECT_EQ(image->Tint(), button.PressedColor());
  scene.loop.GetInput().QueuePointer(engine::PointerPhase::Up, scene.Window({50, 50}));
  scene.loop.Tick();
  EXPECT_EQ(image->Tint(), button.NormalColor());
  button.SetInteractable(false);
  // Read without a Tick in between: disabling has to change the tint at once, whereas the press
  // and release above show theirs after the frame that handles them.
  EXPECT_EQ(image->Tint(), button.DisabledColor());
}

TEST(PointerEvents, TopmostTargetWinsAndHandlersAreFoundUpTheHierarchy) {
  uitest::UiTestScene scene;
  engine::SceneObject& back = scene.ImageBox(*scene.canvasObject, "Back", {0, 0, 400, 400});
  auto& backButton = back.AddComponent<engine::Button>();
  // A button whose picture is a child: the child takes the hit, the button up the tree the click.
  engine::SceneObject& front = scene.Box(*scene.canvasObject, "Front", {100, 100, 200, 200});
  auto& frontButton = front.AddComponent<engine::Button>();
  scene.ImageBox(front, "Picture", {0, 0, 200, 200});
  // A later sibling without raycast target does not block.
  scene.ImageBox(*scene.canvasObject, "Glass", {0, 0, 400, 400}).GetComponent<engine::Image>()->SetRaycastTarget(false);
  Counter cb, cf;
  cb.Attach(backButton);
  cf.Attach(frontButton);

  scene.Tap({150, 150});
  EXPECT_EQ(cf.clicks, 1);
  EXPECT_EQ(cb.clicks, 0);
  // Front covers 100 to 300 on both axes, so (50, 50) lies on Back alone, while (150, 150) lies on
  // both.
  scene.Tap({50, 50});
  EXPECT_EQ(cb.clicks, 1);
  front.SetActive(false);
  scene.Tap({150, 150});
  // With Front inactive its picture takes no hits either, and the same point now reaches Back.
  EXPECT_EQ(cb.clicks, 2);
  EXPECT_EQ(cf.clicks, 1);
}

TEST(PointerEvents, MaskedPartsTakeNoHits) {
  uitest::UiTestScene scene;
  engine::SceneObject& viewport = scene.Box(*scene.canvasObject, "Viewport", {0, 0, 200, 200});
  viewport.AddComponent<engine::RectMask>();
  auto& inside = scene.ImageBox(viewport, "Item", {100, 100, 300, 300}).AddComponent<engine::Button>();
  Counter c;
  c.Attach(inside);
  scene.Tap({150, 150});
  EXPECT_EQ(c.clicks, 1);
  scene.Tap({300, 300});  // on the item, outside the viewport
  EXPECT_EQ(c.clicks, 1);
  // The item spans 100 to 400 and the viewport ends at 200, which leaves 100 units visible on each
  // axis.
  EXPECT_EQ(scene.ui->VisibleRect(*inside.GetRectTransform()), (Rect{100, 100, 100, 100}));
}

TEST(PointerEvents, OverlayClaimsPointerFirst) {
  uitest::UiTestScene scene;
  auto& button = scene.ImageBox(*scene.canvasObject, "A", {0, 0, 1080, 1920}).AddComponent<engine::Button>();
  Counter c;
  c.Attach(button);
  std::vector<engine::PointerPhase> seen;
  bool overlayShown = true;
  // The hook sees each event before the buttons do, and its return value decides whether they get
  // it. It captures by reference, so changing overlayShown takes effect from the next event.
  scene.ui->overlayClaims = [&](const engine::PointerEvent& e) {
    seen.push_back(e.phase);
    return overlayShown;
  };
  scene.Tap({500, 500});
  EXPECT_EQ(c.clicks, 0);
  // One tap is a Down and an Up. This has to be checked before the next tap, since the hook
  // records events it does not claim as well.
  EXPECT_EQ(seen.size(), 2u);
  overlayShown = false;
  scene.Tap({500, 500});
  EXPECT_EQ(c.clicks, 1);
  // An overlay that appears between press and release takes the release: no click.
  scene.loop.GetInput().QueuePointer(engine::PointerPhase::Down, scene.Window({500, 500}));
  scene.loop.Tick();
  overlayShown = true;
  scene.loop.GetInput().QueuePointer(engine::PointerPhase::Up, scene.Window({500, 500}));
  scene.loop.Tick();
  EXPECT_EQ(c.clicks, 1);
  // The claimed release must still end the press, or the pointer would count as held down from
  // here on.
  EXPECT_FALSE(scene.ui->PointerDown());
}

TEST(PointerEvents, DrawListComesInTreeOrderWithClips) {
  uitest::UiTestScene scene;
  scene.ImageBox(*scene.canvasObject, "A", {0, 0, 100, 100});
  engine::SceneObject& masked = scene.ImageBox(*scene.canvasObject, "B", {100, 0, 100, 100});
  masked.AddComponent<engine::RectMask>();
  scene.ImageBox(masked, "B1", {50, 0, 100, 100});
  scene.ImageBox(masked, "B2", {200, 0, 10, 10});  // wholly outside its clip: culled
  scene.ImageBox(*scene.canvasObject, "C", {0, 0, 10, 10}).SetActive(false);
  std::vector<std::string> names;
  for (const engine::DrawItem& item : scene.ui->CollectDrawList()) {
    names.push_back(item.object->Name());
    if (item.object->Name() == "B1") {
      EXPECT_TRUE(item.clipped);
      EXPECT_EQ(item.clipRect, (Rect{100, 0, 100, 100}));
      // The item's own rectangle stays uncut: B1 reaches from 150 to 250 although the clip ends at
      // 200.
      EXPECT_EQ(item.worldRect, (Rect{150, 0, 100, 100}));
      EXPECT_NE(item.image, nullptr);
    }
  }
  // A parent comes before its children and siblings keep their order; the inactive C is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "B1"}));
}

// Three toggles in one group, 300 units apart, with the first one on. The scene owns the objects;
// group and toggles only point into it.
class ToggleGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneObject& groupObject = scene.Box(*scene.canvasObject, "Group", {0, 0, 1080, 200});
    group = &groupObject.AddComponent<engine::ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
      auto& toggle = scene.ImageBox(groupObject, "T" + std::to_string(i), {i * 300.0f, 0, 200, 200})
                         .AddComponent<engine::Toggle>();
      toggle.SetIsOnWithoutNotify(i == 0);
      toggle.SetGroup(group);
      toggle.onValueChanged.AddListener([this, i](bool on) { events.push_back({i, on}); });
      toggles.push_back(&toggle);
    }
    scene.loop.Tick();
    // Drops whatever the setup and its first frame raised, so each test sees only its own events.
    events.clear();
  }
  Vec2 Centre(int i) const { return {i * 300.0f + 100, 100}; }

  uitest::UiTestScene scene;
  engine::ToggleGroup* group = nullptr;
  std::vector<engine::Toggle*> toggles;
  std::vector<std::pair<int, bool>> events;
};

TEST_F(ToggleGroupTest, TurningOneOnTurnsTheOtherOff) {
  scene.Tap(Centre(1));
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_TRUE(toggles[1]->IsOn());
  // The order matters: the old toggle reports off before the new one reports on.
  EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
  EXPECT_EQ(group->GetFirstActiveToggle(), toggles[1]);
}

// A tap would turn a toggle without a group off, but here the group keeps its last one on. Setting
// the value it already has is silent too.
TEST_F(ToggleGroupTest, TappingTheOneThatIsOnChangesNothingAndRaisesNothing) {
  scene.Tap(Centre(0));
  EXPECT_TRUE(toggles[0]->IsOn());
  EXPECT_TRUE(events.empty());
  toggles[0]->SetIsOn(true);
  EXPECT_TRUE(events.empty());
}

TEST_F(ToggleGroupTest, AGroupThatGoesAwayIsForgottenByInactiveMembersToo) {
  toggles[2]->Object().SetActive(false);
  // From here on the fixture's group pointer must not be used, because the component it points to
  // is destroyed.
  group->Object().DestroyComponent(*group);
  scene.loop.Tick();
  EXPECT_EQ(toggles[2]->Group(), nullptr);
  EXPECT_EQ(toggles[0]->Group(), nullptr);
  toggles[2]->Object().SetActive(true);
  scene.loop.Tick();
  scene.Tap(Centre(2));
  EXPECT_TRUE(toggles[2]->IsOn());
}

TEST_F(ToggleGroupTest, WithoutNotifyAndOutsideTheGroup) {
  toggles[2]->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(events.empty());
  // The group still turns the first toggle off, but silently, as the empty event list shows.
  EXPECT_FALSE(toggles[0]->IsOn());
  // Out of the group a toggle switches freely.
  toggles[2]->SetGroup(nullptr);
  // The toggle was left on above, so the tap turns it off, which the group would have refused.
  scene.Tap(Centre(2));
  EXPECT_FALSE(toggles[2]->IsOn());
  EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{2, false}}));
  EXPECT_EQ(group->Toggles().size(), 2u);
  // A disabled group does not hold its members together.
  group->SetEnabled(false);
  group->SetAllowSwitchOff(true);
  // Clears the {2, false} from the tap, so that the last comparison covers only the change below.
  events.clear();
  toggles[1]->SetIsOn(true);
  EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{1, true}}));
}

}  // namespace
