/*
 * Checks the arithmetic that turns anchors, pivot, position and size delta into rectangles, and
 * the scaling between window pixels and canvas units. Tables supply inputs with the numbers
 * expected from them, and each case is laid out in a real scene. Geometry is read straight after
 * the setters, without a tick. Only the resize test ticks the loop, because the canvas takes up a
 * new window size in the layout pass.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"

namespace {

using engine::Rect;
using engine::Vec2;

// One layout case in canvas units, with y pointing up. The name becomes part of the test's name,
// so it must be unique and made of letters and digits.
struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expectedWorld;  // parent is (100, 200, 400, 300) in canvas space
};

class RectMaths : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectMaths, WorldRectFromAnchorsPivotAndSizeDelta) {
  const RectCase& c = GetParam();
  uitest::UiTestScene scene;
  engine::SceneObject& parent = scene.Box(*scene.canvasObject, "Parent", {100, 200, 400, 300});
  engine::SceneObject& child = engine::CreateUiObject(parent, "Child");
  auto* rect = child.GetComponent<engine::RectTransform>();
  rect->SetAnchors(c.anchorMin, c.anchorMax);
  rect->SetPivot(c.pivot);
  rect->SetAnchoredPosition(c.anchoredPosition);
  rect->SetSizeDelta(c.sizeDelta);

  // Size is the parent's size times the anchor span, plus the size delta. The pivot point lies
  // between the anchors, moved by the anchored position. For FixedTopLeftPivotTopLeft it is (100 +
  // 5, 500 - 5) = (105, 495), and the 30 high box hangs below it, so its bottom is at 465.
  EXPECT_EQ(rect->WorldRect(), c.expectedWorld);
  // Local rectangle: same size, origin at the pivot.
  Rect local = rect->LocalRect();
  EXPECT_FLOAT_EQ(local.width, c.expectedWorld.width);
  EXPECT_FLOAT_EQ(local.height, c.expectedWorld.height);
  // The left edge lies a pivot's share of the width before the origin: pivot 0.5 and width 100
  // give -50.
  EXPECT_FLOAT_EQ(local.x, -c.pivot.x * c.expectedWorld.width);
  // Corners: bottom-left, top-left, top-right, bottom-right.
  auto corners = rect->GetWorldCorners();
  const Rect& w = c.expectedWorld;
  EXPECT_EQ(corners[0], (engine::Vec3{w.xMin(), w.yMin(), 0}));
  EXPECT_EQ(corners[1], (engine::Vec3{w.xMin(), w.yMax(), 0}));
  EXPECT_EQ(corners[2], (engine::Vec3{w.xMax(), w.yMax(), 0}));
  EXPECT_EQ(corners[3], (engine::Vec3{w.xMax(), w.yMin(), 0}));
  // World and local points transform back and forth through the pivot.
  engine::Vec3 local0 = rect->InverseTransformPoint(corners[0]);
  EXPECT_FLOAT_EQ(local0.x, local.x);
  EXPECT_FLOAT_EQ(local0.y, local.y);
  EXPECT_EQ(rect->TransformPoint(local0), corners[0]);
}

// The cases go from point anchors to stretched and mixed ones. In StretchWithMargins the negative
// delta shrinks 400 x 300 to 380 x 260, split evenly by the centred pivot, so the corner moves in
// by 10 and 20. In PartialAnchors the anchors span half of each side, giving 200 x 150 from (200,
// 350).
INSTANTIATE_TEST_SUITE_P(
    Cases, RectMaths,
    ::testing::Values(
        RectCase{"FixedCentre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 325, 100, 50}},
        RectCase{"FixedCentreMoved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {260, 305, 100, 50}},
        RectCase{"FixedTopLeftPivotTopLeft", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {40, 30}, {105, 465, 40, 30}},
        RectCase{"FixedBottomRightPivotCentre", {1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {40, 30}, {480, 185, 40, 30}},
        RectCase{"StretchBoth", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 200, 400, 300}},
        RectCase{"StretchWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 220, 380, 260}},
        RectCase{"StretchHorizontalTopBand", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, {100, 440, 400, 60}},
        RectCase{"StretchVerticalLeftPivot", {0, 0}, {0, 1}, {0, 0.5f}, {10, 0}, {50, 0}, {110, 200, 50, 300}},
        RectCase{"PartialAnchors", {0.25f, 0.5f}, {0.75f, 1}, {0, 0}, {0, 0}, {0, 0}, {200, 350, 200, 150}}),
    [](const auto& info) { return std::string(info.param.name); });

// The size delta is what remains after the anchors' share is taken from the wanted size. Full
// stretch in a 400 x 300 parent gives 120 - 400 = -280 and 80 - 300 = -220; anchors over half the
// width give 250 - 200 = 50.
TEST(RectTransform, SetSizeWithCurrentAnchorsKeepsAnchors) {
  uitest::UiTestScene scene;
  engine::SceneObject& parent = scene.Box(*scene.canvasObject, "Parent", {0, 0, 400, 300});
  auto* rect = engine::CreateUiObject(parent, "Child").GetComponent<engine::RectTransform>();
  const struct {
    Vec2 anchorMin, anchorMax;
    float width, height;
    Vec2 sizeDelta;
  } cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, 120, 80, {120, 80}},
      {{0, 0}, {1, 1}, 120, 80, {-280, -220}},
      {{0.25f, 0}, {0.75f, 1}, 250, 300, {50, 0}},
  };
  // One rectangle serves all cases, so the two calls must replace whatever the previous case left,
  // each on its own axis without disturbing the other.
  for (const auto& c : cases) {
    rect->SetAnchors(c.anchorMin, c.anchorMax);
    rect->SetSizeWithCurrentAnchors(engine::Axis::Horizontal, c.width);
    rect->SetSizeWithCurrentAnchors(engine::Axis::Vertical, c.height);
    EXPECT_EQ(rect->SizeDelta(), c.sizeDelta);
    EXPECT_EQ(rect->Size(), (Vec2{c.width, c.height}));
    EXPECT_EQ(rect->AnchorMin(), c.anchorMin);
    EXPECT_EQ(rect->AnchorMax(), c.anchorMax);
  }
}

TEST(RectTransform, OffsetsMoveEdgesIndependently) {
  uitest::UiTestScene scene;
  engine::SceneObject& parent = scene.Box(*scene.canvasObject, "Parent", {0, 0, 400, 300});
  auto* rect = engine::CreateUiObject(parent, "Child").GetComponent<engine::RectTransform>();
  rect->SetAnchors({0, 0}, {1, 1});
  // An off-centre pivot makes the test sensitive to edges being worked out as if the pivot were in
  // the middle.
  rect->SetPivot({0.25f, 0.75f});
  rect->SetOffsetMin({10, 20});
  rect->SetOffsetMax({-30, -40});
  // Left and bottom are the minimum offsets, 10 and 20. Right is 400 - 30 = 370 and top is 300 -
  // 40 = 260, which leaves 360 x 240.
  EXPECT_EQ(rect->WorldRect(), (Rect{10, 20, 360, 240}));
  EXPECT_EQ(rect->OffsetMin(), (Vec2{10, 20}));
  EXPECT_EQ(rect->OffsetMax(), (Vec2{-30, -40}));
  rect->SetPosition({100, 100, 0});
  EXPECT_EQ(rect->Position(), (engine::Vec3{100, 100, 0}));
}

TEST(Canvas, ScalesReferenceToWindowAndConvertsPointer) {
  const struct {
    Vec2 window;
    float scale;
    Vec2 canvasSize;
  } cases[] = {
      {{1080, 1920}, 1, {1080, 1920}},
      {{540, 960}, 0.5f, {1080, 1920}},
      {{1080, 2340}, 1, {1080, 2340}},   // taller phone: more canvas height
      {{1920, 1080}, 0.5625f, {3413.3333f, 1920}},  // landscape window: the height decides
  };
  for (const auto& c : cases) {
    uitest::UiTestScene scene(c.window);
    EXPECT_FLOAT_EQ(scene.canvas->ScaleFactor(), c.scale);
    EXPECT_NEAR(scene.canvas->CanvasSize().x, c.canvasSize.x, 0.01f);
    EXPECT_NEAR(scene.canvas->CanvasSize().y, c.canvasSize.y, 0.01f);
    // Window origin top-left, canvas origin bottom-left.
    Vec2 topLeft = scene.canvas->ScreenToCanvas({0, 0});
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    // The top of the window maps to the full canvas height because the y axis is flipped between
    // the two spaces.
    EXPECT_NEAR(topLeft.y, c.canvasSize.y, 0.01f);
    Vec2 back = scene.canvas->CanvasToScreen(scene.canvas->ScreenToCanvas({12, 34}));
    EXPECT_NEAR(back.x, 12, 1e-3f);
    EXPECT_NEAR(back.y, 34, 1e-3f);
  }
}

TEST(Canvas, FollowsWindowResizeInLayoutPass) {
  uitest::UiTestScene scene;
  scene.loop.Tick();
  // The screen size is global state. Each scene's constructor overwrites it, so this change does
  // not carry over into a test that builds its own scene.
  engine::Screen().width = 540;
  engine::Screen().height = 1200;
  scene.loop.Tick();
  EXPECT_FLOAT_EQ(scene.canvas->ScaleFactor(), 0.5f);
  // The width ratio 540 / 1080 = 0.5 is below 1200 / 1920 = 0.625 and decides, so the height
  // becomes 1200 / 0.5 = 2400.
  EXPECT_EQ(scene.canvas->CanvasSize(), (Vec2{1080, 2400}));
}

}  // namespace
