// Keyboard focus: Tab goes through what the pointer could reach, in reading order and wrapping;
// a popup takes the focus away from what it covers; a scroll view's items take their turn where
// the scroll view stands and are scrolled into sight; Enter and Space activate; the arrows stay
// within their group; the paging keys scroll. Hover follows a mouse over interactive elements.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiSystem.h"
#include "UiTestScene.h"

namespace {

namespace KeyCode = engine::KeyCode;
namespace KeyModifier = engine::KeyModifier;
using engine::Rect;

// Each test gets a fresh scene, fills it through AddButton or AddList, sends keys with Press or
// Tabs and compares plain names: Focused for where the focus is, clicked for what was activated.
class FocusTest : public ::testing::Test {
 protected:
  // The listener copies the name, because the caller's string may be a temporary such as "Item" +
  // std::to_string(i) that is gone when the click comes. The rect is relative to the parent, which
  // lets AddList place its buttons within the content.
  engine::Button& AddButton(engine::SceneObject& parent, const std::string& name, Rect rect) {
    engine::SceneObject& object = scene.ImageBox(parent, name, rect);
    auto& button = object.AddComponent<engine::Button>();
    button.onClick.AddListener([this, name] { clicked.push_back(name); });
    return button;
  }

  // Key down and key up land in different frames, so each call runs two frames of the loop. A test
  // that wants to see a scroll at rest still has to run the loop longer afterwards.
  void Press(int key, int modifiers = KeyModifier::None) {
    scene.loop.GetInput().QueueKeyDown(key, 0, modifiers);
    scene.loop.Tick();
    scene.loop.GetInput().QueueKeyUp(key);
    scene.loop.Tick();
  }

  std::string Focused() const {
    engine::SceneObject* focused = scene.ui->Focus().Focused();
    return focused ? focused->Name() : "";
  }

  // The names Tab reaches, `count` presses in a row.
  std::vector<std::string> Tabs(int count, int modifiers = KeyModifier::None) {
    std::vector<std::string> seen;
    for (int i = 0; i < count; ++i) {
      // Names are recorded after each press, so a wrap shows as a repeated name: with one
      // reachable button, two presses give it twice.
      Press(KeyCode::Tab, modifiers);
      seen.push_back(Focused());
    }
    return seen;
  }

  // A scroll view over [0, 400]..[1080, 1200] whose content holds `items` buttons 300 high, top down.
  engine::ScrollRect& AddList(int items) {
    engine::SceneObject& view = scene.ImageBox(*scene.canvasObject, "List", {0, 400, 1080, 800});
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.SetHorizontal(false);
    engine::SceneObject& viewport = engine::CreateUiObject(view, "Viewport");
    auto* viewportRect = viewport.GetComponent<engine::RectTransform>();
    viewportRect->SetAnchors({0, 0}, {1, 1});
    viewportRect->SetSizeDelta({0, 0});
    viewport.AddComponent<engine::RectMask>();
    scroll.SetViewport(viewportRect);
    // The content's top edge meets the top of the viewport whatever the count: with 6 items it is
    // 1800 high and starts at 800 - 1800 = -1000, so it ends at 800 and the list opens at its top.
    engine::SceneObject& content = scene.Box(viewport, "Content", {0, 800 - 300.0f * items, 1080, 300.0f * items});
    scroll.SetContent(content.GetComponent<engine::RectTransform>());
    for (int i = 0; i < items; ++i) {
      // y grows upwards, so the first item gets the greatest offset: of 6 items, Item0 spans 1500
      // to 1780 and Item5 0 to 280.
      AddButton(content, "Item" + std::to_string(i), {40, 300.0f * (items - 1 - i), 1000, 280});
    }
    scene.loop.Tick();
    return scroll;
  }

  uitest::UiTestScene scene;
  std::vector<std::string> clicked;
};

TEST_F(FocusTest, TabGoesInReadingOrderWrapsAndSkipsWhatCannotBeUsed) {
  // Made out of order: the tree order is not the reading order.
  AddButton(*scene.canvasObject, "Bottom", {100, 100, 880, 200});
  // TopRight spans 1700 to 1850 and TopLeft 1720 to 1820. They overlap in height and count as one
  // row, where the smaller x goes first although TopRight's top edge is higher.
  AddButton(*scene.canvasObject, "TopRight", {800, 1700, 200, 150});
  AddButton(*scene.canvasObject, "TopLeft", {80, 1720, 300, 100});  // a little lower, the same row
  AddButton(*scene.canvasObject, "Middle", {100, 900, 880, 200});
  AddButton(*scene.canvasObject, "Disabled", {100, 600, 880, 200}).SetInteractable(false);
  AddButton(*scene.canvasObject, "Hidden", {100, 400, 880, 100}).Object().SetActive(false);
  AddButton(*scene.canvasObject, "OffScreen", {100, 2500, 880, 100});
  scene.loop.Tick();

  EXPECT_EQ(Focused(), "") << "focus starts on nothing";
  EXPECT_EQ(Tabs(5), (std::vector<std::string>{"TopLeft", "TopRight", "Middle", "Bottom", "TopLeft"}));
  EXPECT_EQ(Tabs(2, KeyModifier::Shift), (std::vector<std::string>{"Bottom", "Middle"}));
  scene.ui->Focus().Clear();
  EXPECT_EQ(Tabs(1, KeyModifier::Shift), std::vector<std::string>{"Bottom"}) << "backwards from nothing: the last";
  // Ctrl+Tab is not navigation.
  Press(KeyCode::Tab, KeyModifier::Ctrl);
  EXPECT_EQ(Focused(), "Bottom");
}

TEST_F(FocusTest, APopupTakesTheFocusFromWhatItCovers) {
  AddButton(*scene.canvasObject, "Under", {100, 900, 880, 200});
  scene.loop.Tick();
  Press(KeyCode::Tab);
  ASSERT_EQ(Focused(), "Under");

  engine::SceneObject& popup = scene.ImageBox(*scene.canvasObject, "Popup", {0, 0, 1080, 1920});
  AddButton(popup, "Ok", {300, 300, 480, 150});
  scene.loop.Tick();
  EXPECT_EQ(Focused(), "") << "covered, so no longer focused";
  EXPECT_EQ(Tabs(2), (std::vector<std::string>{"Ok", "Ok"})) << "only the popup is reachable";
  Press(KeyCode::Return);
  EXPECT_EQ(clicked, std::vector<std::string>{"Ok"});

  // Closing the popup does not bring the old focus back; the next Tab starts from nothing and
  // finds "Under".
  popup.SetActive(false);
  scene.loop.Tick();
  EXPECT_EQ(Focused(), "");
  EXPECT_EQ(Tabs(1), std::vector<std::string>{"Under"});
}

TEST_F(FocusTest, ListItemsTakeTheirTurnInTheListAndScrollIntoSight) {
  // Six items make 1800 of content in an 800 view. With the view starting at 400, Item3 spans 0 to
  // 280 and Item5 starts at -600, both under the lower edge of the view.
  engine::ScrollRect& list = AddList(6);
  AddButton(*scene.canvasObject, "Below", {100, 100, 880, 200});
  AddButton(*scene.canvasObject, "Above", {100, 1500, 880, 200});
  scene.loop.Tick();

  // Items 3 to 5 are scrolled away below the view, lower on the screen than "Below"; they still
  // come before it.
  EXPECT_EQ(Tabs(8), (std::vector<std::string>{"Above", "Item0", "Item1", "Item2", "Item3", "Item4", "Item5", "Below"}));
  scene.ui->Focus().Clear();
  // Backwards from nothing gives "Below" first, then the list is entered at its last item.
  Press(KeyCode::Tab, KeyModifier::Shift);
  Press(KeyCode::Tab, KeyModifier::Shift);
  ASSERT_EQ(Focused(), "Item5");
  scene.loop.Run(60);
  Rect view = list.ViewRect()->WorldRect();
  Rect item = scene.ui->Focus().Focused()->GetComponent<engine::RectTransform>()->WorldRect();
  EXPECT_GE(item.yMin(), view.yMin() - 0.5f) << "the focused item was scrolled into the view";
  EXPECT_LE(item.yMax(), view.yMax() + 0.5f);
  // Item5 starts at 0 in the content, so showing its lower edge takes the list to its very end.
  // The normalized position is 0 at the bottom and 1 at the top.
  EXPECT_NEAR(list.VerticalNormalizedPosition(), 0, 0.01f) << "the last item sits at the bottom";

  // Arrows move within the list, stopping at its ends.
  Press(KeyCode::Down);
  EXPECT_EQ(Focused(), "Item5");
  Press(KeyCode::Up);
  EXPECT_EQ(Focused(), "Item4");
  // The paging keys scroll the list that holds the focus.
  Press(KeyCode::Home);
  scene.loop.Run(60);
  EXPECT_NEAR(list.VerticalNormalizedPosition(), 1, 0.01f);
  Press(KeyCode::End);
  scene.loop.Run(60);
  EXPECT_NEAR(list.VerticalNormalizedPosition(), 0, 0.01f);
}

TEST_F(FocusTest, PagingKeysWithoutFocusScrollTheMainScrollView) {
  engine::ScrollRect& list = AddList(10);  // 3000 high in an 800 view
  float top = list.Content()->AnchoredPosition().y;
  Press(KeyCode::PageDown);
  scene.loop.Run(60);
  EXPECT_NEAR(list.Content()->AnchoredPosition().y - top, 0.9f * 800, 0.5f) << "a page is most of the view";
  // Nothing settles between these two presses, so page up has to take back the page still being
  // scrolled. Ten items leave 3000 - 800 = 2200 to scroll and two pages are 1440, so the end of
  // the list does not cut the distance short.
  Press(KeyCode::PageDown);
  Press(KeyCode::PageUp);
  scene.loop.Run(60);
  EXPECT_NEAR(list.Content()->AnchoredPosition().y - top, 0.9f * 800, 0.5f);
  Press(KeyCode::End);
  scene.loop.Run(60);
  EXPECT_NEAR(list.VerticalNormalizedPosition(), 0, 0.01f);
  EXPECT_EQ(Focused(), "") << "scrolling does not focus anything";
}

TEST_F(FocusTest, EnterAndSpaceActivateAndArrowsStayInTheirGroup) {
  engine::SceneObject& bar = scene.ImageBox(*scene.canvasObject, "Bar", {0, 0, 1080, 200});
  auto& group = bar.AddComponent<engine::ToggleGroup>();
  std::vector<engine::Toggle*> toggles;
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject& object = scene.ImageBox(bar, "Tab" + std::to_string(i), {360.0f * i, 0, 360, 200});
    auto& toggle = object.AddComponent<engine::Toggle>();
    toggle.SetGroup(&group);
    toggle.SetIsOn(i == 0);
    toggles.push_back(&toggle);
  }
  AddButton(*scene.canvasObject, "Lone", {100, 1000, 880, 200});
  scene.loop.Tick();

  Press(KeyCode::Return);
  EXPECT_TRUE(clicked.empty()) << "nothing focused, nothing activated";
  // "Lone" stands above the bar, so it comes first in reading order.
  Press(KeyCode::Tab);
  ASSERT_EQ(Focused(), "Lone");
  Press(KeyCode::Return);
  Press(KeyCode::Space);
  EXPECT_EQ(clicked, (std::vector<std::string>{"Lone", "Lone"}));
  Press(KeyCode::Down);
  EXPECT_EQ(Focused(), "Lone") << "a button in no group ignores the arrows";

  Press(KeyCode::Tab);
  ASSERT_EQ(Focused(), "Tab0");
  Press(KeyCode::Right);
  Press(KeyCode::Right);
  Press(KeyCode::Right);
  EXPECT_EQ(Focused(), "Tab2") << "the arrows stop at the end of the bar";
  Press(KeyCode::Left);
  EXPECT_EQ(Focused(), "Tab1");
  Press(KeyCode::Space);
  EXPECT_TRUE(toggles[1]->IsOn());
  EXPECT_FALSE(toggles[0]->IsOn());
}

TEST_F(FocusTest, HoverFollowsTheMouseOverWhatCanBeUsed) {
  engine::Button& button = AddButton(*scene.canvasObject, "Button", {100, 900, 880, 200});
  // Placed relative to the button, the caption covers 110 to 310 by 910 to 1010, so the first
  // point below, (150, 950), lands on it and (900, 1000) on the button itself.
  engine::SceneObject& label = scene.Box(button.Object(), "Caption", {10, 10, 200, 100});
  label.AddComponent<engine::Image>();  // a child that takes the hit
  AddButton(*scene.canvasObject, "Off", {100, 400, 880, 200}).SetInteractable(false);
  scene.ui->trackHover = true;
  bool covered = false;
  scene.ui->overlayCovers = [&](engine::Vec2) { return covered; };
  // Takes points in canvas units like the rects above; scene.Window turns them into what the input
  // queue expects, and the frame lets the hover follow.
  auto moveTo = [&](engine::Vec2 at) {
    scene.loop.GetInput().QueuePointer(engine::PointerPhase::Move, scene.Window(at));
    scene.loop.Tick();
  };
  auto hovered = [&]() -> std::string { return scene.ui->Hovered() ? scene.ui->Hovered()->Name() : ""; };

  moveTo({150, 950});
  EXPECT_EQ(hovered(), "Button") << "a child's hit counts for its button";
  // The serial stands still while the hovered object stays the same and grows when it changes,
  // which lets a caller see whether a redraw is due.
  auto serial = scene.ui->InteractionSerial();
  moveTo({900, 1000});
  EXPECT_EQ(hovered(), "Button");
  EXPECT_EQ(scene.ui->InteractionSerial(), serial) << "no change, nothing to draw again";
  moveTo({500, 500});
  EXPECT_EQ(hovered(), "") << "a disabled button shows no hover";
  EXPECT_GT(scene.ui->InteractionSerial(), serial);
  moveTo({500, 1000});
  // The mouse does not move here: the hover is worked out again in the frame, from the last point
  // and the current cover.
  covered = true;
  scene.loop.Tick();
  EXPECT_EQ(hovered(), "") << "an overlay layer over the point hides the hover";
  covered = false;
  scene.loop.Tick();
  EXPECT_EQ(hovered(), "Button");
  scene.ui->PointerLeft();
  scene.loop.Tick();
  EXPECT_EQ(hovered(), "") << "the mouse left the window";
  scene.ui->trackHover = false;
  moveTo({500, 1000});
  EXPECT_EQ(hovered(), "") << "touches and automation do not hover";
}

}  // namespace
