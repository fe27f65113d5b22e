// The real layout at window sizes from the smallest the window allows to 3840 x 2160, portrait,
// square and wide: on every screen and popup, no text, button or the banner overlaps another
// (an element inside another one is not an overlap), no text is cut (too big for its rectangle,
// or clipped by the window outside a scroll view), and in a wide window the mod list is a grid
// whose cards keep their size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "engine/MainLoop.h"
#include "engine/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "host/OverlayLayers.h"
#include "screens/mods/ModListRecycler.h"
#include "framework/WindowsManager.h"

namespace {

// Applies to a label's measured text against its rectangle: with 0.5, text 120.4 wide fits a
// rectangle of 120, while 120.6 is reported as too big.
constexpr float Slack = 0.5f;    // measurements are fractional, rectangles whole
// Used both for overlaps and for clipping, so a pixel lost to rounding at an edge counts as
// neither.
constexpr float Touching = 1.5f;  // window pixels two neighbours may share at their edges

// The walk stops at the ancestor that has no parent and leaves its name out, so a path reads like
// those given to Scene().Find, for example Canvas/MenuPanel.
std::string PathOf(const engine::SceneObject& object) {
  std::string path = object.Name();
  for (const engine::SceneObject* o = object.Parent(); o && o->Parent(); o = o->Parent()) path = o->Name() + "/" + path;
  return path;
}

// The search starts at the object itself, so an object counts as being under itself. The overlap
// test relies on this when one object was collected twice, as a label and as a selectable.
bool IsUnder(const engine::SceneObject* object, const engine::SceneObject* ancestor) {
  for (const engine::SceneObject* o = object; o; o = o->Parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

// Starts at the parent: an object that itself holds the ScrollRect is not inside it, and must
// still show whole.
bool InScrollView(const engine::SceneObject& object) {
  for (const engine::SceneObject* o = object.Parent(); o; o = o->Parent()) {
    if (o->GetComponent<engine::ScrollRect>()) return true;
  }
  return false;
}

std::string Describe(const engine::Rect& r) {
  std::ostringstream out;
  out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
  return out.str();
}

// Something a user reads or presses, where it shows on the window.
struct Block {
  const engine::SceneObject* object = nullptr;  // null for the banner
  std::string name;
  engine::Rect area;  // window pixels, the visible part
};

// The test calls `show` after going back to the main screen, then measures only what lies under
// `roots`. A root that cannot be found is reported as a problem.
struct Screen {
  const char* name;
  std::function<void(app::WindowsManager&)> show;
  std::vector<std::string> roots;  // what is on top, under Canvas/
};

// Built once and shared by all window sizes. The number given to ShowAppDescriptionScreen comes
// back at the end of its root's name, so the two have to change together.
const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"mod list", [](app::WindowsManager& w) { w.ShowMainScreen(); }, {"ModSelectionScreen", "MenuPanel"}},
      {"description", [](app::WindowsManager& w) { w.ShowAppDescriptionScreen(4); }, {"AppDescriptionScreen_4"}},
      {"install", [](app::WindowsManager& w) { w.ShowInstallModScreen(4); }, {"InstallScreen"}},
      {"help", [](app::WindowsManager& w) { w.ShowInstructionScreen(); }, {"HelpScreen", "MenuPanel"}},
      {"policy", [](app::WindowsManager& w) { w.ShowPolicyScreen({}); }, {"PrivacyScreen", "MenuPanel"}},
      {"settings", [](app::WindowsManager& w) { w.ShowSettingsPopup(); }, {"SettingsPage"}},
      {"versions", [](app::WindowsManager& w) { w.ShowVersionsPopup(4); }, {"VersionsPopup"}},
      {"watch ad", [](app::WindowsManager& w) { w.ShowWatchAdPopup({}, {}); }, {"WatchAdScreen"}},
      {"message", [](app::WindowsManager& w) { w.ShowUniversalMessage(app::WindowsManager::FileSavedKey); },
       {"UniversalMessage"}},
      // As on the first launch: over the loading screen, whose disclaimer stays readable under the card.
      {"consent",
       [](app::WindowsManager& w) {
         // The test switches the loading screen off again after each entry, so it does not stay
         // over what is measured next.
         if (engine::SceneObject* loading = w.Object().GetScene().Find("Canvas/LoadingScreen")) loading->SetActive(true);
         w.ShowConsentPage({});
       },
       {"ConsentScreen", "LoadingScreen/Disclaimer"}},
  };
  return screens;
}

// The parameter is the window's width and height. Each test at each size launches an application
// of its own, so no screen state carries over between them.
class WideLayout : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    auto [width, height] = GetParam();
    run = std::make_unique<hosttest::HeadlessRun>(std::filesystem::path{}, width, height);
    // Roots are searched in order, so a file in the build's assets wins over one of the same name
    // in the source tree. This has to be set before Launch, like the rest of the configuration.
    run->config.assets = app::AssetPaths({std::filesystem::path(MODBAY_BINARY_DIR) / "assets",
                                          std::filesystem::path(MODBAY_SOURCE_DIR) / "assets"});
    run->config.layout.clear();
    run->GiveConsent();
    application = run->Launch();
    // Past the loading screen, and long enough for the banner to come.
    application->Loop().RunFor(9.0);
  }

  engine::Scene& Scene() { return application->Loop().GetScene(); }
  // Looked up anew on each call, and usable only once SetUp has launched the application.
  app::WindowsManager& Windows() { return *Scene().Find("AppCore")->GetComponent<app::WindowsManager>(); }

  // Everything readable or pressable under `roots`, and the banner.
  std::vector<Block> Blocks(const std::vector<std::string>& roots, std::vector<std::string>& problems) {
    // Labels and selectables are first gathered for a root, then measured in one loop. Faults go
    // into `problems` instead of failing at once, so one run can list them all.
    const engine::UiSystem& ui = *engine::UiSystem::Instance();
    engine::Vec2 window = run->host.ScreenSize();
    std::vector<Block> blocks;
    for (const std::string& rootPath : roots) {
      engine::SceneObject* root = Scene().Find("Canvas/" + rootPath);
      if (!root) {
        problems.push_back("no " + rootPath);
        continue;
      }
      // A root that exists but is switched off adds nothing and is no problem in itself; the
      // caller's check on the number of blocks catches a screen that shows nothing.
      if (!root->ActiveInHierarchy()) continue;
      std::vector<engine::SceneObject*> objects;
      for (auto* label : root->GetComponentsInChildren<engine::Label>()) {
        if (label->Text().empty() || !ui.IsVisible(*label)) continue;
        objects.push_back(&label->Object());
        const auto* rect = label->Object().GetComponent<engine::RectTransform>();
        // Without a RectTransform the size is zero, so any text measuring more than Slack is
        // reported.
        engine::Vec2 size = rect ? rect->Size() : engine::Vec2{};
        const engine::TextLayout& layout = label->Layout();
        if (layout.size.x > size.x + Slack || layout.size.y > size.y + Slack) {
          std::ostringstream out;
          out << PathOf(label->Object()) << " \"" << label->Text().substr(0, 40) << "\": text of " << layout.size.x << " x "
              << layout.size.y << " in " << size.x << " x " << size.y;
          problems.push_back(out.str());
        }
      }
      for (auto* selectable : root->GetComponentsInChildren<engine::Selectable>()) {
        // A button and the label inside it both get in; the overlap test lets such pairs pass
        // because one is under the other.
        if (selectable->IsInteractive()) objects.push_back(&selectable->Object());
      }
      for (engine::SceneObject* object : objects) {
        engine::Rect visible = ui.VisibleScreenRect(*object);
        // Something with no visible part, such as a list row scrolled out of view, takes no part
        // in the cut check or the overlap check.
        if (visible.width <= 0 || visible.height <= 0) continue;
        // Outside a scroll view nothing may be clipped: by the window or by what holds it.
        const auto* rect = object->GetComponent<engine::RectTransform>();
        // Being partly scrolled away is normal in a scroll view, so only the cut check is left out
        // there; the visible part still becomes a block.
        if (rect && !InScrollView(*object)) {
          engine::Rect whole = ui.VisibleScreenRect(*object);
          engine::Rect world = rect->WorldRect();
          // The world rectangle is in canvas units and the visible one in window pixels. At a
          // scale of 0.25, a width of 200 should show as 50 pixels: 49 visible passes (50.5 with
          // Touching), 48 is reported (49.5).
          float scale = application->Loop().GetScene().Find("Canvas")->GetComponent<engine::Canvas>()->ScaleFactor();
          if (visible.width + Touching < world.width * scale || visible.height + Touching < world.height * scale ||
              whole.x < -Touching || whole.y < -Touching || whole.xMax() > window.x + Touching ||
              whole.yMax() > window.y + Touching) {
            problems.push_back(PathOf(*object) + " is cut: " + Describe(visible) + " of " +
                               Describe({0, 0, world.width * scale, world.height * scale}));
          }
        }
        blocks.push_back({object, PathOf(*object), visible});
      }
    }
    // The banner is drawn by the host's overlay layers and is no scene object, so it is found by
    // its id here. Its null object keeps it out of the parent and child exemption: whatever it
    // covers is a problem.
    for (const host::OverlayElement& element : run->host.Layers().VisibleElements(window)) {
      if (element.id == "TestBanner") {
        blocks.push_back({nullptr, "the banner", {element.area.x, element.area.y, element.area.width, element.area.height}});
      }
    }
    return blocks;
  }

  // Declared before `application` so that it is destroyed after it: the application was launched
  // from this run.
  std::unique_ptr<hosttest::HeadlessRun> run;
  std::unique_ptr<app::Application> application;
};

TEST_P(WideLayout, NothingOverlapsAndNoTextIsCutOnAnyScreen) {
  std::vector<std::string> problems;
  for (const Screen& screen : Screens()) {
    // Every screen is opened from the main screen, not from whatever the previous entry left open.
    Windows().ShowMainScreen();
    screen.show(Windows());
    application->Loop().Run(3);
    std::vector<std::string> found;
    std::vector<Block> blocks = Blocks(screen.roots, found);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      // Starting at i + 1 compares each pair once and never a block with itself.
      for (std::size_t j = i + 1; j < blocks.size(); ++j) {
        const Block& a = blocks[i];
        const Block& b = blocks[j];
        if (a.object && b.object && (IsUnder(a.object, b.object) || IsUnder(b.object, a.object))) continue;
        // The shared width is the smaller right edge minus the larger left edge: spans 10 to 110
        // and 100 to 200 share 10, while a gap gives a negative number.
        float w = std::min(a.area.xMax(), b.area.xMax()) - std::max(a.area.x, b.area.x);
        float h = std::min(a.area.yMax(), b.area.yMax()) - std::max(a.area.y, b.area.y);
        // Both directions must exceed Touching. Two buttons side by side share their full height
        // but almost no width, so they pass.
        if (w > Touching && h > Touching) {
          found.push_back(a.name + " " + Describe(a.area) + " overlaps " + b.name + " " + Describe(b.area));
        }
      }
    }
    for (const std::string& problem : found) problems.push_back(std::string(screen.name) + ": " + problem);
    // One block could be the banner alone, so at least two are needed to show that the screen
    // itself drew something.
    EXPECT_GT(blocks.size(), 1u) << screen.name << " showed nothing";
    if (engine::SceneObject* loading = Scene().Find("Canvas/LoadingScreen")) loading->SetActive(false);
  }
  std::string list;
  for (const std::string& problem : problems) list += "\n  " + problem;
  EXPECT_TRUE(problems.empty()) << problems.size() << " problem(s):" << list;
}

// The menu bar and the banner span the window's width at every size.
TEST_P(WideLayout, TheMenuBarAndTheBannerSpanTheWidth) {
  Windows().ShowMainScreen();
  application->Loop().Run(3);
  engine::Vec2 window = run->host.ScreenSize();
  engine::Rect menu = hosttest::ScreenRectOf(*application, "Canvas/MenuPanel");
  EXPECT_NEAR(menu.x, 0, 1);
  EXPECT_NEAR(menu.width, window.x, 1);
  bool banner = false;
  for (const host::OverlayElement& element : run->host.Layers().VisibleElements(window)) {
    if (element.id != "TestBanner") continue;
    banner = true;
    EXPECT_NEAR(element.area.x, 0, 1);
    EXPECT_NEAR(element.area.width, window.x, 1);
    EXPECT_LE(element.area.y + 1, window.y);
    // The banner may start at most one pixel above the menu bar's lower edge: with the bar ending
    // at 100, 99 passes and 98 fails.
    EXPECT_GE(element.area.y + 1, menu.yMax()) << "the banner sits under the menu bar";
  }
  // Without this, a run in which no banner appeared would skip the loop's checks and pass.
  EXPECT_TRUE(banner) << "no banner came";
}

TEST_P(WideLayout, AWideWindowShowsTheModsInAGridOfCardsAtTheirOwnSize) {
  auto [width, height] = GetParam();
  Windows().ShowMainScreen();
  application->Loop().Run(3);
  engine::SceneObject* list = Scene().Find("Canvas/ModSelectionScreen/ModList/Viewport/Items/ListSpace");
  ASSERT_NE(list, nullptr);
  const auto* recycler = list->GetComponent<app::ModListRecycler>();
  ASSERT_NE(recycler, nullptr);
  // Of the sizes below, 1280 x 1024 is the closest to the limit that still counts as wide (1.2 x
  // 1024 = 1228.8); 800 x 1000 and the two portrait sizes must keep one column.
  bool wide = width > 1.2 * height;
  if (!wide) {
    EXPECT_EQ(recycler->Columns(), 1);
  } else {
    EXPECT_GE(recycler->Columns(), 2);
  }
  // Cards keep their proportions; in a row they sit side by side, left to right in id order.
  engine::Rect first = hosttest::ScreenRectOf(*application, "Canvas/ModSelectionScreen/ModList/Viewport/Items/ModSelectScrollViewItem_0");
  // The ratio is about 3.583, whatever size the card has on the window.
  EXPECT_NEAR(first.width / first.height, 1032.0f / 288.0f, 0.02f);
  if (wide) {
    engine::Rect second =
        hosttest::ScreenRectOf(*application, "Canvas/ModSelectionScreen/ModList/Viewport/Items/ModSelectScrollViewItem_1");
    // The same top edge shows that both cards are in one row; this holds only with two or more
    // columns, hence the check for a wide window.
    EXPECT_NEAR(second.y, first.y, 0.5f);
    EXPECT_GT(second.x, first.xMax());
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// so 270 and 480 become 270x480.
std::string SizeName(const ::testing::TestParamInfo<std::pair<int, int>>& info) {
  return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

// Three sizes expect a single column and five a grid; each of the tests above runs at all eight.
INSTANTIATE_TEST_SUITE_P(Sizes, WideLayout,
                         ::testing::Values(std::pair{270, 480}, std::pair{540, 960}, std::pair{800, 1000},
                                           std::pair{1280, 1024}, std::pair{1200, 700}, std::pair{1920, 1080},
                                           std::pair{2560, 1080}, std::pair{3840, 2160}),
                         SizeName);

}  // namespace
