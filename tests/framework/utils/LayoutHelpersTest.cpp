/*
 * These tests build small UI scenes in a headless main loop and check the helpers that size,
 * anchor, compare, tint and scroll layout rectangles, and the one that opens links in text. The Ui
 * fixture gives a test its loop, a canvas on a 1080 by 1920 screen and a way to place boxes by
 * their lower-left corner. Some helpers do their work in a tick of the loop, so those tests tick
 * before checking; others are called directly. The link tests go further: a pointer tap ends in a
 * real shell script, whose output file is then read back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "framework/utils/ColorEffect.h"
#include "framework/utils/ImageAutoFit.h"
#include "framework/utils/LinkInText.h"
#include "framework/utils/OverlappableItem.h"
#include "framework/utils/SafeZoneFitter.h"
#include "framework/utils/UIExtensions.h"
#include "framework/utils/UIOverlaps.h"
#include "platform/UrlOpener.h"
#include "support/TempDir.h"

namespace {

using engine::Rect;
using engine::Vec2;

struct Ui {
  // The screen is shared global state. Setting it here gives each test the same starting size,
  // even after a test that changed it.
  Ui() {
    engine::Screen() = {1080, 1920, {0, 0, 1080, 1920}};
    canvas = &engine::CreateUiObject(loop.GetScene().Root(), "Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  // With both anchors and the pivot at the lower-left corner, the anchored position is the box's
  // lower-left corner in its parent and the size delta is its full size. With stretched anchors
  // the same numbers would mean something else.
  engine::SceneObject& Box(engine::SceneObject& parent, const std::string& name, Rect rect) {
    engine::SceneObject& object = engine::CreateUiObject(parent, name);
    auto* r = object.GetComponent<engine::RectTransform>();
    r->SetAnchors({0, 0}, {0, 0});
    r->SetPivot({0, 0});
    r->SetAnchoredPosition({rect.x, rect.y});
    r->SetSizeDelta({rect.width, rect.height});
    return object;
  }
  engine::MainLoop loop;
  // Points into the scene held by loop, so it is valid only as long as this Ui lives.
  engine::SceneObject* canvas = nullptr;
};

// The cases show a limit of 456 by 266. A 1000x500 sprite is scaled by 0.456 to 456x228, and a
// 500x1000 one by 0.266 to 133x266. The parent then ends 3 units smaller each way (453x225 for the
// first case) and the grandparent the same size as the picture.
TEST(ImageAutoFit, FitsTheBoxKeepingAspectAndSizesParentAndGrandparent) {
  const struct {
    float spriteWidth, spriteHeight;
    Vec2 picture;
  } cases[] = {
      {1000, 500, {456, 228}},  // wider than the box: width-bound
      {500, 1000, {133, 266}},  // taller: height-bound
      {300, 300, {266, 266}},   // square
      {456, 266, {456, 266}},   // exactly the box: height-bound branch, same size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.spriteWidth) + "x" + std::to_string(c.spriteHeight));
    Ui ui;
    engine::SceneObject& grandparent = ui.Box(*ui.canvas, "Frame", {0, 0, 10, 10});
    engine::SceneObject& parent = engine::CreateUiObject(grandparent, "Border");
    engine::SceneObject& picture = engine::CreateUiObject(parent, "Picture");
    auto& image = picture.AddComponent<engine::Image>();
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->rect = {0, 0, c.spriteWidth, c.spriteHeight};
    image.SetSprite(sprite);
    picture.AddComponent<app::ImageAutoFit>();
    // The fit happens in the tick, so the sprite and both ancestors must be in place before it.
    ui.loop.Tick();
    EXPECT_NEAR(picture.GetComponent<engine::RectTransform>()->Size().x, c.picture.x, 0.5f);
    EXPECT_NEAR(picture.GetComponent<engine::RectTransform>()->Size().y, c.picture.y, 0.5f);
    Vec2 size = picture.GetComponent<engine::RectTransform>()->SizeDelta();
    EXPECT_EQ(parent.GetComponent<engine::RectTransform>()->SizeDelta(), (size - Vec2{3, 3}));
    EXPECT_EQ(grandparent.GetComponent<engine::RectTransform>()->SizeDelta(), size);
  }
}

// Two broken set-ups run in the same tick, and each must log its own error, so the first failure
// may not stop the second component.
TEST(ImageAutoFit, FailsAtTheFirstMissingPieceAfterTheStepsBeforeIt) {
  engine::LogCapture log;
  Ui ui;
  engine::SceneObject& bare = ui.Box(*ui.canvas, "Bare", {0, 0, 10, 10});
  bare.AddComponent<engine::Image>();
  bare.AddComponent<app::ImageAutoFit>();
  // A parent at the top of the scene has no grandparent layout rectangle.
  engine::SceneObject& top = engine::CreateUiObject(ui.loop.GetScene().Root(), "Top");
  engine::SceneObject& picture = engine::CreateUiObject(top, "Picture");
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->rect = {0, 0, 1000, 500};
  picture.AddComponent<engine::Image>().SetSprite(sprite);
  picture.AddComponent<app::ImageAutoFit>();
  ui.loop.Tick();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ImageAutoFit needs an image with a sprite on 'Canvas/Bare'"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ImageAutoFit needs a grandparent layout rectangle above 'Top/Picture'"));
  // The parent is sized before the grandparent is looked for, so it keeps its new size despite the
  // error: 456x228 less 3 each way.
  EXPECT_EQ(top.GetComponent<engine::RectTransform>()->SizeDelta(), (Vec2{453, 225}));
}

TEST(SafeZoneFitter, AnchorsTheElementToTheSafeArea) {
  Ui ui;
  // This has to follow the Ui constructor, which resets the screen, and precede the fitter, which
  // reads the safe area when it is added; no tick runs here.
  engine::Screen() = {1080, 2340, {0, 96, 1080, 2148}};
  engine::SceneObject& zone = ui.Box(*ui.canvas, "SafeZone", {5, 6, 7, 8});
  zone.AddComponent<app::SafeZoneFitter>();
  auto* rect = zone.GetComponent<engine::RectTransform>();
  EXPECT_FLOAT_EQ(rect->AnchorMin().x, 0);
  // The anchors are the safe area's edges as fractions of the screen: 96 / 2340 is about 0.041 and
  // (96 + 2148) / 2340 about 0.959.
  EXPECT_NEAR(rect->AnchorMin().y, 0.041f, 0.0005f);
  EXPECT_FLOAT_EQ(rect->AnchorMax().x, 1);
  EXPECT_NEAR(rect->AnchorMax().y, 0.959f, 0.0005f);
  EXPECT_EQ(rect->SizeDelta(), (Vec2{7, 8}));  // offsets untouched
  EXPECT_EQ(rect->AnchoredPosition(), (Vec2{5, 6}));
}

// Touching edges count neither as overlap nor as full overlap. Full overlap also depends on the
// argument order: the first rectangle must lie strictly inside the second, which is why the two
// small and large cases differ.
TEST(UIOverlaps, StrictOverlapAndFullOverlap) {
  const struct {
    const char* name;
    Rect a, b;
    bool overlaps, overlapsFully;
  } cases[] = {
      {"shared edge only", {0, 0, 10, 10}, {10, 0, 10, 10}, false, false},
      {"same rectangle", {0, 0, 10, 10}, {0, 0, 10, 10}, true, false},
      {"small centred in large", {5, 5, 10, 10}, {0, 0, 20, 20}, true, true},
      {"large around small", {0, 0, 20, 20}, {5, 5, 10, 10}, true, false},
      {"partly over", {0, 0, 10, 10}, {5, 5, 10, 10}, true, false},
      {"apart", {0, 0, 10, 10}, {30, 30, 5, 5}, false, false},
      {"inside touching an edge", {0, 5, 10, 10}, {0, 0, 20, 20}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ui ui;
    auto* a = ui.Box(*ui.canvas, "A", c.a).GetComponent<engine::RectTransform>();
    auto* b = ui.Box(*ui.canvas, "B", c.b).GetComponent<engine::RectTransform>();
    EXPECT_EQ(app::UIOverlaps::Overlaps(*a, *b), c.overlaps);
    EXPECT_EQ(app::UIOverlaps::OverlapsFully(*a, *b), c.overlapsFully);
  }
}

TEST(OverlappableItem, TakesTheCollidersLayoutRectangleWhenThereIsOne) {
  Ui ui;
  auto& onUi = ui.Box(*ui.canvas, "A", {0, 0, 1, 1}).AddComponent<engine::BoxCollider>();
  // A plain child of the root has no layout rectangle, so the item must hold a null itemTrans and
  // still keep its collider.
  auto& offUi = ui.loop.GetScene().Root().CreateChild("World").AddComponent<engine::BoxCollider>();
  app::OverlappableItem a(&onUi);
  app::OverlappableItem b(&offUi);
  EXPECT_EQ(a.itemTrans, onUi.Object().GetComponent<engine::RectTransform>());
  EXPECT_EQ(a.itemCollider, &onUi);
  EXPECT_EQ(b.itemTrans, nullptr);
  EXPECT_EQ(b.itemCollider, &offUi);
}

// The blend weight is the size of the displacement, whatever its sign: at 0.5 or -0.5 each channel
// is 1 + (0.5 - 1) * 0.5 = 0.75.
TEST(ColorEffect, BlendsFromWhiteToTargetByDisplacement) {
  Ui ui;
  engine::SceneObject& item = ui.Box(*ui.canvas, "Item", {0, 0, 10, 10});
  auto& image = item.AddComponent<engine::Image>();
  auto& label = engine::CreateUiObject(item, "Caption").AddComponent<engine::Label>();
  auto& hidden = engine::CreateUiObject(item, "Hidden", false).AddComponent<engine::Image>();
  auto& effect = ui.canvas->AddComponent<app::ColorEffect>();
  effect.targetColor = {0.5f, 0.5f, 0.5f, 1};
  const struct {
    float displacement;
    engine::Color color;
  } cases[] = {
      {0, {1, 1, 1, 1}}, {0.5f, {0.75f, 0.75f, 0.75f, 1}}, {-0.5f, {0.75f, 0.75f, 0.75f, 1}},
      {1, {0.5f, 0.5f, 0.5f, 1}}, {-1, {0.5f, 0.5f, 0.5f, 1}},
  };
  // The same item goes through all cases, so each colour must be worked out from white. Blending
  // from the current colour would make the second 0.75 case come out darker.
  for (const auto& c : cases) {
    effect.OnItemUpdated(*item.GetComponent<engine::RectTransform>(), c.displacement);
    EXPECT_EQ(image.GetColor(), c.color) << c.displacement;
    EXPECT_EQ(label.GetColor(), c.color) << c.displacement;
  }
  EXPECT_EQ(hidden.GetColor(), engine::Color::White());  // inactive graphics keep their colour
}

class LinkInTextTest : public ::testing::Test {
 protected:
  // The script writes to a temporary name and then renames it, so opened.txt appears only once it
  // is complete and a waiting test can't read half an address.
  void SetUp() override {
    // The opener writes the address it was given next to itself.
    opener = folder.WriteFile("opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.tmp\"\n"
                                           "mv \"$(dirname \"$0\")/opened.tmp\" \"$(dirname \"$0\")/opened.txt\"\n");
    ::chmod(opener.c_str(), 0755);
    settings.Set("urlOpener", opener.string());
    urlOpener = std::make_unique<platform::UrlOpener>(settings);
    // The opener must be bound before FinishLoad receives the container.
    container.BindInstance(*urlOpener);

    ui.loop.GetScene().Root().AddComponent<engine::UiSystem>();
    ui.loop.GetScene().BeginLoad();
    engine::SceneObject& text = ui.Box(*ui.canvas, "Text", {0, 0, 1000, 100});
    label = &text.AddComponent<engine::Label>();
    label->SetText("see <link=\"https://example.com/policy\">policy</link> or <link=ftp://x>this</link>");
    text.AddComponent<app::LinkInText>();
    ui.loop.GetScene().FinishLoad(container);
    ui.loop.Tick();
  }

  // Canvas y grows upwards and window y downwards, so y is flipped against the 1920 screen height:
  // canvas (100, 80) becomes window (100, 1840). Press and release are both handled in one tick.
  void Tap(Vec2 canvasPoint) {
    Vec2 window{canvasPoint.x, 1920 - canvasPoint.y};
    ui.loop.GetInput().QueuePointer(engine::PointerPhase::Down, window);
    ui.loop.GetInput().QueuePointer(engine::PointerPhase::Up, window);
    ui.loop.Tick();
  }

  // The script runs as a separate process, so this polls for its file for about five seconds (500
  // waits of 10 ms). It returns an empty string if the file never appears.
  std::string WaitForOpened() {
    std::filesystem::path file = folder / "opened.txt";
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(file) ? testsupport::ReadFile(file) : std::string();
  }

  // Members are destroyed in reverse order: the scene and container go before the opener, and the
  // folder with the script goes last.
  testsupport::TempDir folder;
  std::filesystem::path opener;
  engine::Settings settings;
  std::unique_ptr<platform::UrlOpener> urlOpener;
  engine::Container container;
  Ui ui;
  engine::Label* label = nullptr;
};

TEST_F(LinkInTextTest, TapOnALinkOpensItsAddress) {
  // Fixed metrics, font size 40: each character is 20 wide; "see " takes 0..80, "policy" 80..200.
  EXPECT_EQ(label->FindIntersectingLink({100, 80}), 0);
  EXPECT_EQ(label->FindIntersectingLink({40, 80}), -1);
  Tap({100, 80});
  EXPECT_EQ(WaitForOpened(), "https://example.com/policy");
}

TEST_F(LinkInTextTest, TapBesideLinksOrOnARefusedSchemeOpensNothing) {
  engine::LogCapture log;
  Tap({40, 80});  // on "see "
  // "this" (ftp) starts after "see policy or " (14 characters).
  Tap({14 * 20 + 30, 80});
  // The point is x = 310, inside "this", which spans 280 to 360. The log line proves that the tap
  // reached the link; a missing file alone could also mean a tap that hit nothing.
  EXPECT_TRUE(log.Contains("Refused to open an address that is not http or https -> ftp://x"));
  EXPECT_FALSE(std::filesystem::exists(folder / "opened.txt"));
}

class ScrollHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneObject& view = ui.Box(*ui.canvas, "Scroll", {0, 0, 1000, 1000});
    scroll = &view.AddComponent<engine::ScrollRect>();
    engine::SceneObject& content = engine::CreateUiObject(view, "Content");
    auto* rect = content.GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    // Content 3000 high in a view of 1000 leaves 2000 to scroll, the divisor behind the expected
    // positions below. The stretched width equals the view's, so nothing scrolls sideways.
    rect->SetSizeDelta({0, 3000});
    scroll->SetContent(rect);
    // The items' bottoms lie at 2500, 1500 and 500 above the content's bottom, so item 0 is
    // nearest the top.
    for (int i = 0; i < 3; ++i) {
      targets.push_back(ui.Box(content, "Item" + std::to_string(i), {0, 2500.0f - 1000 * i, 1000, 100})
                            .GetComponent<engine::RectTransform>());
    }
  }
  Ui ui;
  engine::ScrollRect* scroll = nullptr;
  std::vector<engine::RectTransform*> targets;
};

TEST_F(ScrollHelpers, BoundsAndNormalizedDistances) {
  // A null target gives empty bounds at the origin instead of failing.
  app::Bounds none = app::UIExtensions::TransformBoundsTo(nullptr, *scroll->GetRectTransform());
  EXPECT_EQ(none.center, engine::Vec3{});
  EXPECT_EQ(none.size, engine::Vec3{});
  app::Bounds item = app::UIExtensions::TransformBoundsTo(targets[0], *scroll->GetRectTransform());
  // The view's pivot is its bottom-left corner; at the top position the content's bottom is at -2000.
  EXPECT_EQ(item.Min(), (engine::Vec3{0, -2000 + 2500, 0}));
  EXPECT_EQ(item.size, (engine::Vec3{1000, 100, 0}));
  // Axis 1 is vertical: 500 / (3000 - 1000) = 0.25.
  EXPECT_FLOAT_EQ(app::UIExtensions::NormalizeScrollDistance(*scroll, 1, 500), 0.25f);
  EXPECT_FLOAT_EQ(app::UIExtensions::NormalizeScrollDistance(*scroll, 0, 500), 0);  // no horizontal range
}

// Position 1 is the top and 0 the bottom. The wanted position is the item's centre less half the
// view, over the range: item 2 gives (550 - 500) / 2000 = 0.025, while item 0 gives (2550 - 500) /
// 2000 = 1.025, which is held at 1.
TEST_F(ScrollHelpers, ScrollToCenterMovesImmediatelyAndStopsAtTheEnds) {
  const struct {
    int target;
    float before, after;
  } cases[] = {
      {1, 1, 0.525f},       // item 1, 950 below the view's centre: 950 / 2000 of the range
      {1, 0.525f, 0.525f},  // already in the middle: unchanged
      {0, 0.525f, 1},       // near the top: stops at the top
      {2, 1, 0.025f},
  };
  for (const auto& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.before);
    app::UIExtensions::ScrollToCenter(*scroll, *targets[static_cast<std::size_t>(c.target)]);
    // Read without a tick in between, so the scroll must take effect within the call.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.after, 1e-4f) << c.target;
  }
}

}  // namespace
