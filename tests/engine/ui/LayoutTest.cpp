#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollIndicator.h"
#include "engine/ui/ScrollRect.h"

namespace {

using engine::Rect;
using engine::Vec2;

TEST(ContentSizeFitter, SwitchedOffKeepsItsSizeAndSwitchedOnReMeasures) {
  uitest::UiTestScene scene;
  engine::SceneObject& content = scene.Box(*scene.canvasObject, "Content", {0, 0, 500, 10});
  auto& group = content.AddComponent<engine::VerticalLayoutGroup>();
  group.SetPadding({0, 0, 5, 5});
  group.SetSpacing(10);
  auto& fitter = content.AddComponent<engine::ContentSizeFitter>();
  fitter.SetVerticalFit(engine::FitMode::PreferredSize);
  for (int i = 0; i < 3; ++i) scene.Box(content, "Item" + std::to_string(i), {0, 0, 500, 100});
  scene.loop.Tick();
  auto* rect = content.GetComponent<engine::RectTransform>();
  EXPECT_FLOAT_EQ(rect->Size().y, 5 + 3 * 100 + 2 * 10 + 5);

  fitter.SetEnabled(false);
  scene.Box(content, "Item3", {0, 0, 500, 100});
  scene.loop.Tick();
  EXPECT_FLOAT_EQ(rect->Size().y, 330);
  fitter.SetEnabled(true);
  scene.loop.Tick();
  EXPECT_FLOAT_EQ(rect->Size().y, 440);

  // A fitted label follows its text the same way.
  engine::SceneObject& labelObject = scene.Box(*scene.canvasObject, "Label", {600, 0, 10, 10});
  auto& label = labelObject.AddComponent<engine::Label>();
  label.SetText("Hello");
  auto& labelFitter = labelObject.AddComponent<engine::ContentSizeFitter>();
  labelFitter.SetHorizontalFit(engine::FitMode::PreferredSize);
  labelFitter.SetVerticalFit(engine::FitMode::PreferredSize);
  scene.loop.Tick();
  // Fixed metrics: each character 0.5 x 40 wide, a line 1.25 x 40 high.
  EXPECT_EQ(labelObject.GetComponent<engine::RectTransform>()->Size(), (Vec2{100, 50}));
  labelFitter.SetEnabled(false);
  label.SetText("Hello, world");
  scene.loop.Tick();
  EXPECT_EQ(labelObject.GetComponent<engine::RectTransform>()->Size(), (Vec2{100, 50}));
  labelFitter.SetEnabled(true);
  scene.loop.Tick();
  EXPECT_EQ(labelObject.GetComponent<engine::RectTransform>()->Size(), (Vec2{240, 50}));
}

// One layout pass settles everything: widths first (parents before children), then heights, with
// wrapped text measured at the width it really gets. Each case builds a small tree on the canvas,
// and the rectangles after the first frame must equal those after the third, and be the right ones.
namespace onepass {

using engine::SceneObject;
constexpr const char* Words = "aaaa bbbb cccc dddd";  // 19 characters: 380 wide at font size 40

engine::Label& AddLabel(SceneObject& object, const char* text) {
  auto& label = object.AddComponent<engine::Label>();
  label.SetText(text);
  return label;
}

engine::ContentSizeFitter& Fit(SceneObject& object, bool width, bool height) {
  auto& fitter = object.AddComponent<engine::ContentSizeFitter>();
  if (width) fitter.SetHorizontalFit(engine::FitMode::PreferredSize);
  if (height) fitter.SetVerticalFit(engine::FitMode::PreferredSize);
  return fitter;
}

// A column that sizes its children's width and its own height: two wrapped labels of one line
// each at the column's 400 units (four lines each at their initial 100).
void ColumnOfWrappedLabels(uitest::UiTestScene& scene) {
  SceneObject& column = scene.Box(*scene.canvasObject, "Column", {0, 0, 400, 10});
  auto& group = column.AddComponent<engine::VerticalLayoutGroup>();
  group.SetChildControlWidth(true);
  group.SetChildControlHeight(true);
  group.SetChildForceExpandWidth(true);
  Fit(column, false, true);
  for (const char* name : {"First", "Second"}) AddLabel(scene.Box(column, name, {0, 0, 100, 100}), Words);
}

// A label stretched across a panel whose width comes from the row that holds it, and sized to its
// text's height.
void StretchedLabelInAGroupSizedPanel(uitest::UiTestScene& scene) {
  SceneObject& row = scene.Box(*scene.canvasObject, "Row", {0, 0, 400, 300});
  auto& group = row.AddComponent<engine::HorizontalLayoutGroup>();
  group.SetChildControlWidth(true);
  group.SetChildForceExpandWidth(true);
  SceneObject& panel = scene.Box(row, "Panel", {0, 0, 100, 300});
  SceneObject& text = engine::CreateUiObject(panel, "Text");
  auto* rect = text.GetComponent<engine::RectTransform>();
  rect->SetAnchors({0, 1}, {1, 1});
  rect->SetPivot({0.5f, 1});
  rect->SetSizeDelta({0, 10});
  AddLabel(text, Words);
  Fit(text, false, true);
}

// A row of buttons that fit their captions; each starts where the one before it ends.
void RowOfFittedButtons(uitest::UiTestScene& scene) {
  SceneObject& row = scene.Box(*scene.canvasObject, "Row", {0, 0, 1000, 100});
  row.AddComponent<engine::HorizontalLayoutGroup>().SetSpacing(10);
  for (const char* caption : {"Ok", "Cancel", "Settings"}) {
    SceneObject& button = scene.Box(row, caption, {0, 0, 10, 10});
    AddLabel(button, caption);
    Fit(button, true, true);
  }
}

struct Case {
  const char* name;
  void (*build)(uitest::UiTestScene&);
  const char* path;  // an element whose settled rectangle is checked
  Rect settled;      // canvas space
};

void Collect(const SceneObject& object, std::vector<std::pair<std::string, Rect>>& out) {
  if (auto* rect = object.GetComponent<engine::RectTransform>()) out.emplace_back(object.Path(), rect->WorldRect());
  for (const auto& child : object.Children()) Collect(*child, out);
}

class OnePassLayoutTest : public testing::TestWithParam<Case> {};

TEST_P(OnePassLayoutTest, FirstFrameEqualsThirdFrame) {
  uitest::UiTestScene scene;
  GetParam().build(scene);
  scene.loop.Tick();
  std::vector<std::pair<std::string, Rect>> first, third;
  Collect(*scene.canvasObject, first);
  scene.loop.Run(2);
  Collect(*scene.canvasObject, third);
  EXPECT_EQ(first, third);
  SceneObject* checked = scene.canvasObject->Find(GetParam().path);
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(checked->GetComponent<engine::RectTransform>()->WorldRect(), GetParam().settled);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, OnePassLayoutTest,
    testing::Values(Case{"ColumnOfWrappedLabels", ColumnOfWrappedLabels, "Column/Second", {0, 0, 400, 50}},
                    Case{"StretchedLabelInAGroupSizedPanel", StretchedLabelInAGroupSizedPanel, "Row/Panel/Text",
                         {0, 250, 400, 50}},
                    Case{"RowOfFittedButtons", RowOfFittedButtons, "Row/Settings", {180, 50, 160, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace onepass

TEST(LayoutGroups, PlaceChildrenWithPaddingSpacingAndAlignment) {
  const struct {
    const char* name;
    bool vertical;
    engine::TextAnchor alignment;
    std::vector<Rect> expected;  // children of 100x50 and 200x80 in a 600x400 group at (0,0)
  } cases[] = {
      {"row upper left", false, engine::TextAnchor::UpperLeft, {{10, 330, 100, 50}, {130, 300, 200, 80}}},
      {"row middle centre", false, engine::TextAnchor::MiddleCenter, {{135, 175, 100, 50}, {255, 160, 200, 80}}},
      {"row lower right", false, engine::TextAnchor::LowerRight, {{260, 20, 100, 50}, {380, 20, 200, 80}}},
      {"column upper left", true, engine::TextAnchor::UpperLeft, {{10, 330, 100, 50}, {10, 230, 200, 80}}},
      {"column lower centre", true, engine::TextAnchor::LowerCenter, {{245, 120, 100, 50}, {195, 20, 200, 80}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uitest::UiTestScene scene;
    engine::SceneObject& groupObject = scene.Box(*scene.canvasObject, "Group", {0, 0, 600, 400});
    engine::HorizontalOrVerticalLayoutGroup* group = nullptr;
    if (c.vertical) {
      group = &groupObject.AddComponent<engine::VerticalLayoutGroup>();
    } else {
      group = &groupObject.AddComponent<engine::HorizontalLayoutGroup>();
    }
    group->SetPadding({10, 20, 20, 20});
    group->SetSpacing(20);
    group->SetChildAlignment(c.alignment);
    engine::SceneObject& a = scene.Box(groupObject, "A", {0, 0, 100, 50});
    engine::SceneObject& b = scene.Box(groupObject, "B", {0, 0, 200, 80});
    scene.Box(groupObject, "Hidden", {0, 0, 999, 999}).SetActive(false);
    scene.loop.Tick();
    EXPECT_EQ(a.GetComponent<engine::RectTransform>()->WorldRect(), c.expected[0]);
    EXPECT_EQ(b.GetComponent<engine::RectTransform>()->WorldRect(), c.expected[1]);
    EXPECT_FLOAT_EQ(group->PreferredSize(c.vertical ? engine::Axis::Vertical : engine::Axis::Horizontal),
                    c.vertical ? 20 + 50 + 20 + 80 + 20 : 10 + 100 + 20 + 200 + 20);
  }
}

TEST(LayoutGroups, ControlledChildrenShareTheSpaceWhenForcedToExpand) {
  uitest::UiTestScene scene;
  engine::SceneObject& groupObject = scene.Box(*scene.canvasObject, "Group", {0, 0, 600, 100});
  auto& group = groupObject.AddComponent<engine::HorizontalLayoutGroup>();
  group.SetChildControlWidth(true);
  group.SetChildControlHeight(true);
  group.SetChildForceExpandWidth(true);
  group.SetChildForceExpandHeight(true);
  group.SetSpacing(0);
  engine::SceneObject& a = scene.Box(groupObject, "A", {0, 0, 1, 1});
  a.AddComponent<engine::LayoutElement>().SetPreferredWidth(100);
  engine::SceneObject& b = scene.Box(groupObject, "B", {0, 0, 1, 1});
  b.AddComponent<engine::LayoutElement>().SetPreferredWidth(300);
  scene.loop.Tick();
  EXPECT_EQ(a.GetComponent<engine::RectTransform>()->WorldRect(), (Rect{0, 0, 200, 100}));
  EXPECT_EQ(b.GetComponent<engine::RectTransform>()->WorldRect(), (Rect{200, 0, 400, 100}));
}

TEST(LayoutGroups, AFullRowShrinksItsFittingCaptionBeforeAnythingSpills) {
  // A button's content: padding 24, a 64 icon that keeps its size, spacing 24, a one-line caption
  // that may shrink to 20 (fixed metrics: 0.5 x size per character).
  const struct {
    const char* name;
    float rowWidth;
    float captionWidth;  // given to the caption
    float fontSize;      // the caption's fitted size
  } cases[] = {
      {"room to spare", 600, 400, 40},        // 20 characters at 40 = 400
      {"a little short", 500, 364, 36},       // 452 inside: 164 of the 200 the caption could give up
      {"shorter than the minimum", 250, 200, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uitest::UiTestScene scene;
    engine::SceneObject& row = scene.Box(*scene.canvasObject, "Row", {0, 0, c.rowWidth, 100});
    auto& group = row.AddComponent<engine::HorizontalLayoutGroup>();
    group.SetChildControlWidth(true);
    group.SetPadding({24, 24, 0, 0});
    group.SetSpacing(24);
    engine::SceneObject& icon = scene.Box(row, "Icon", {0, 0, 64, 64});
    auto& iconSize = icon.AddComponent<engine::LayoutElement>();
    iconSize.SetPreferredWidth(64);
    iconSize.SetMinWidth(64);
    engine::SceneObject& caption = scene.Box(row, "Caption", {0, 0, 100, 72});
    auto& label = caption.AddComponent<engine::Label>();
    label.SetFontSize(40);
    label.SetWrap(false);
    label.SetBestFit(true);
    label.SetMinFontSize(20);
    label.SetText("abcdefghijklmnopqrst");
    scene.loop.Tick();
    EXPECT_FLOAT_EQ(icon.GetComponent<engine::RectTransform>()->Size().x, 64);
    EXPECT_NEAR(caption.GetComponent<engine::RectTransform>()->Size().x, c.captionWidth, 0.5f);
    EXPECT_FLOAT_EQ(label.Layout().fontSize, c.fontSize);
  }
}

TEST(LayoutGroups, AFittingLabelInAColumnThatSizesItsHeightKeepsItsSize) {
  // The column gives the label its preferred height; that height must be the one the text fits
  // at, so the size holds from frame to frame instead of shrinking a little more on each.
  const struct {
    const char* text;
    float fontSize;  // 400 wide, fixed metrics: 0.5 x size per character, lines 1.25 x size
  } cases[] = {
      {"ab cd", 40},
      {"abcdefghijklmnopqrstuvwxyz", 30},  // the word alone decides: 26 x 15 = 390
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    uitest::UiTestScene scene;
    engine::SceneObject& column = scene.Box(*scene.canvasObject, "Column", {0, 0, 400, 600});
    auto& group = column.AddComponent<engine::VerticalLayoutGroup>();
    group.SetChildControlHeight(true);
    engine::SceneObject& title = scene.Box(column, "Title", {0, 0, 400, 10});
    auto& label = title.AddComponent<engine::Label>();
    label.SetFontSize(40);
    label.SetBestFit(true);
    label.SetMinFontSize(10);
    label.SetText(c.text);
    for (int frame = 0; frame < 5; ++frame) scene.loop.Tick();
    EXPECT_FLOAT_EQ(label.Layout().fontSize, c.fontSize);
    EXPECT_FLOAT_EQ(title.GetComponent<engine::RectTransform>()->Size().y, 1.25f * c.fontSize);
  }
}

class ScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneObject& view = scene.ImageBox(*scene.canvasObject, "Scroll", {0, 0, 1080, 1000});
    scroll = &view.AddComponent<engine::ScrollRect>();
    scroll->SetHorizontal(false);
    engine::SceneObject& viewport = engine::CreateUiObject(view, "Viewport");
    auto* viewportRect = viewport.GetComponent<engine::RectTransform>();
    viewportRect->SetAnchors({0, 0}, {1, 1});
    viewportRect->SetSizeDelta({0, 0});
    scroll->SetViewport(viewportRect);
    engine::SceneObject& content = engine::CreateUiObject(viewport, "Content");
    content.AddComponent<engine::Image>();
    auto* rect = content.GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, 3000});
    scroll->SetContent(rect);
    scene.loop.Tick();
  }
  uitest::UiTestScene scene;
  engine::ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, NormalizedPositionsReadAndWrite) {
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);  // top
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(scroll->Content()->AnchoredPosition().y, 2000);
  scroll->SetVerticalNormalizedPosition(0.25f);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.25f);
  EXPECT_FLOAT_EQ(scroll->Content()->AnchoredPosition().y, 1500);
  scroll->SetNormalizedPosition({0, 1});
  EXPECT_FLOAT_EQ(scroll->Content()->AnchoredPosition().y, 0);
}

// The bar is as long as the shown share of the track (the view less its insets), moves from the
// top to the bottom of the track with the scroll, and goes while everything fits.
TEST_F(ScrollTest, AnIndicatorShowsTheShownShareAndFollowsTheScroll) {
  engine::SceneObject& barObject = engine::CreateUiObject(scroll->Object(), "ScrollBar");
  auto* bar = barObject.GetComponent<engine::RectTransform>();
  bar->SetAnchors({1, 1}, {1, 1});
  bar->SetPivot({1, 1});
  bar->SetSizeDelta({10, 48});
  auto& indicator = scroll->Object().AddComponent<engine::ScrollIndicator>();
  indicator.SetScrollRect(scroll);
  indicator.SetBar(bar);
  scene.loop.Run(2);
  EXPECT_TRUE(barObject.ActiveSelf());
  EXPECT_FLOAT_EQ(bar->SizeDelta().y, 984.0f / 3);  // (1000 - 2 * 8) * 1000 / 3000
  EXPECT_FLOAT_EQ(bar->AnchoredPosition().y, -8);
  scroll->SetVerticalNormalizedPosition(0);
  scene.loop.Run(2);
  EXPECT_FLOAT_EQ(bar->AnchoredPosition().y, -(8 + 984 - 984.0f / 3));
  scroll->Content()->SetSizeDelta({0, 800});
  scene.loop.Run(2);
  EXPECT_FALSE(barObject.ActiveSelf());
  scroll->Content()->SetSizeDelta({0, 100000});
  scene.loop.Run(2);
  EXPECT_TRUE(barObject.ActiveSelf());
  EXPECT_FLOAT_EQ(bar->SizeDelta().y, 48) << "a very long content still gets a bar one can see";
}

TEST_F(ScrollTest, DragWithInertiaStaysClampedAndWheelScrolls) {
  scene.Drag({500, 200}, {500, 600}, 4);  // a quick upward fling
  float released = scroll->Content()->AnchoredPosition().y;
  EXPECT_GT(released, 300);
  scene.loop.Run(5);
  EXPECT_GT(scroll->Content()->AnchoredPosition().y, released);  // inertia carries on
  scene.loop.Run(600);
  EXPECT_EQ(scroll->Velocity(), Vec2{});
  float rest = scroll->Content()->AnchoredPosition().y;
  EXPECT_LE(rest, 2000);
  // Dragging past the top stops at the top.
  scene.Drag({500, 950}, {500, -1500}, 40);
  scene.loop.Run(120);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
  EXPECT_NEAR(scroll->Content()->AnchoredPosition().y, 0, 0.01f);
  // Wheel steps glide by the sensitivity, clamped at the ends.
  scene.loop.GetInput().QueuePointer(engine::PointerPhase::Move, scene.Window({500, 500}));
  scene.loop.GetInput().QueueWheel(-2);
  scene.loop.Tick();
  float firstFrame = scroll->Content()->AnchoredPosition().y;
  EXPECT_GT(firstFrame, 0);
  EXPECT_LT(firstFrame, 2 * scroll->ScrollSensitivity());
  scene.loop.Run(60);
  EXPECT_NEAR(scroll->Content()->AnchoredPosition().y, 2 * scroll->ScrollSensitivity(), 0.01f);
  EXPECT_FALSE(scroll->Gliding());
  scene.loop.GetInput().QueueWheel(100);
  scene.loop.Run(60);
  EXPECT_NEAR(scroll->Content()->AnchoredPosition().y, 0, 0.01f);
  // A touchpad's fractions of a notch are kept, and notches in quick succession add up.
  scene.loop.GetInput().QueueWheel(-0.25f);
  scene.loop.Tick();
  scene.loop.GetInput().QueueWheel(-0.5f);
  scene.loop.Run(60);
  EXPECT_NEAR(scroll->Content()->AnchoredPosition().y, 0.75f * scroll->ScrollSensitivity(), 0.01f);
  // A press stops the glide where the content is.
  scene.loop.GetInput().QueueWheel(-1);
  scene.loop.Tick();
  scene.loop.GetInput().QueuePointer(engine::PointerPhase::Down, scene.Window({500, 500}));
  scene.loop.Tick();
  float pressed = scroll->Content()->AnchoredPosition().y;
  scene.loop.Run(30);
  EXPECT_FLOAT_EQ(scroll->Content()->AnchoredPosition().y, pressed);
  EXPECT_LT(pressed, 1.75f * scroll->ScrollSensitivity());
}

}  // namespace
