#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "LayoutFields.h"
#include "engine/Container.h"
#include "engine/MainLoop.h"
#include "framework/UIPage.h"
#include "framework/UIPageController.h"

namespace {

using app::UIPage;
using app::UIPageController;

TEST(PageHistoryTest, TrimmingKeepsTheNewestEntryOnceTheListIsFoundOverItsBound) {
  struct Case {
    int bound;
    int registrations;
    std::vector<int> expected;  // indexes of the registered pages left, oldest first
  };
  std::vector<int> first257;
  for (int i = 0; i < 257; ++i) first257.push_back(i);
  const Case cases[] = {
      {256, 257, first257},  // 257 entries is not over the bound yet
      {256, 258, {256, 257}},
      {256, 259, {256, 257, 258}},
      {0, 1, {0}},
      {0, 2, {0, 1}},
      {0, 3, {1, 2}},
      {0, 50, {48, 49}},
      {1, 3, {1, 2}},
  };
  std::vector<std::unique_ptr<UIPage>> pages;
  for (int i = 0; i < 260; ++i) pages.push_back(std::make_unique<UIPage>());
  for (const Case& c : cases) {
    SCOPED_TRACE("bound " + std::to_string(c.bound) + ", " + std::to_string(c.registrations) + " registrations");
    UIPageController controller(c.bound);
    for (int i = 0; i < c.registrations; ++i) controller.Show(pages[i].get());
    std::vector<int> left;
    for (UIPage* page : controller.Showed()) {
      for (int i = 0; i < 260; ++i) {
        if (pages[i].get() == page) left.push_back(i);
      }
    }
    EXPECT_EQ(left, c.expected);
    EXPECT_EQ(UIPageController::ActiveNow(), pages[c.registrations - 1].get());
  }
}

TEST(PageHistoryTest, HideDropsTheLastRegistrationAndDoesNothingOnAnEmptyHistory) {
  UIPage a, b;
  UIPageController controller;
  EXPECT_EQ(controller.MaxCountShowed(), 256);
  controller.Hide();
  EXPECT_EQ(UIPageController::ActiveNow(), nullptr);
  controller.Show(&a);
  controller.Show(&b);
  controller.Hide();
  EXPECT_EQ(UIPageController::ActiveNow(), &a);
  controller.Hide();
  EXPECT_EQ(UIPageController::ActiveNow(), nullptr);
  EXPECT_TRUE(controller.Showed().empty());
  controller.Hide();
  EXPECT_TRUE(controller.Showed().empty());
}

// Bare pages (no screen on them) in a scene of their own: X starts visible and registered, the
// others hide themselves on their first frame.
class PagesScene {
 public:
  explicit PagesScene(std::vector<std::string> names) {
    container.BindConstructed<UIPageController>();
    engine::Scene& scene = loop.GetScene();
    scene.BeginLoad();
    for (std::size_t i = 0; i < names.size(); ++i) {
      UIPage& page = scene.Root().CreateChild(names[i]).AddComponent<UIPage>();
      fixture::SetField(page, "deactivateIsStart", i != 0);
      pages.push_back(&page);
    }
    scene.FinishLoad(container);
    loop.Tick();
  }

  UIPage& operator[](const std::string& name) const {
    for (UIPage* page : pages) {
      if (page->Object().Name() == name) return *page;
    }
    throw std::runtime_error("no page " + name);
  }
  std::string Visible() const {
    std::string names;
    for (UIPage* page : pages) {
      if (page->Object().ActiveSelf()) names += page->Object().Name();
    }
    return names;
  }
  std::string History() const {
    std::string names;
    for (UIPage* page : container.Resolve<UIPageController>().Showed()) names += page->Object().Name();
    return names;
  }
  void PressBack() {
    loop.GetInput().QueueKeyDown(engine::KeyCode::Escape);
    loop.Tick();
  }

  engine::MainLoop loop;
  engine::Container container;
  std::vector<UIPage*> pages;
};

TEST(PageHistoryTest, TheFirstFrameHidesPagesThatStartHiddenAndRegistersTheOthers) {
  PagesScene scene({"X", "Y"});
  EXPECT_EQ(scene.Visible(), "X");
  EXPECT_EQ(scene.History(), "X");
}

TEST(PageHistoryTest, BackWalksTheChainOfHideLinksAndRegistersEachPageReturnedTo) {
  PagesScene scene({"X", "Y", "Z"});
  scene["Y"].ShowThis(false);
  scene["Z"].ShowThis(false);
  EXPECT_EQ(scene.Visible(), "Z");
  EXPECT_EQ(scene["Z"].hide, &scene["Y"]);
  EXPECT_EQ(scene["Y"].hide, &scene["X"]);

  scene["Z"].Back();
  EXPECT_EQ(scene.Visible(), "Y");
  scene["Y"].Back();
  EXPECT_EQ(scene.Visible(), "X");
  EXPECT_EQ(scene.History(), "XYZYX");
  EXPECT_EQ(UIPageController::ActiveNow(), &scene["X"]);
  // The chain is not changed by going back.
  EXPECT_EQ(scene["Z"].hide, &scene["Y"]);

  // The page registered first has nowhere to go back to.
  scene["X"].Back();
  EXPECT_EQ(scene.Visible(), "X");
  EXPECT_EQ(scene.History(), "XYZYX");
}

// A page shown again moves to the top of the way back: it returns to the page it covers now, and
// the page that returned to it returns to where it used to. Back then always reaches the page that
// was under, never skips one, and two pages that open each other (help and policy through the menu
// bar) never send Back round between them for ever.
TEST(PageHistoryTest, APageShownAgainIsSplicedOutOfTheWayBackAndOnToItsTop) {
  struct Row {
    const char* name;
    std::vector<std::string> shown;  // pages shown in turn, after X
    std::string backs;               // the visible page after each Back, until X
  };
  const Row rows[] = {
      {"a plain chain", {"H", "P"}, "HX"},
      {"help, policy, help again", {"H", "P", "H"}, "PX"},
      {"policy, help, the help's policy button", {"P", "H", "P"}, "HX"},
      {"a page further down is shown again", {"H", "P", "H", "S", "P"}, "SHX"},
      {"the same two pages back and forth", {"H", "P", "H", "P", "H", "P"}, "HX"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PagesScene scene({"X", "H", "P", "S"});
    for (const std::string& name : row.shown) scene[name].ShowThis(false);
    std::string backs;
    for (std::size_t i = 0; i < row.backs.size() + 1 && scene.Visible() != "X"; ++i) {
      scene[scene.Visible()].Back();
      backs += scene.Visible();
    }
    EXPECT_EQ(backs, row.backs);
  }
}

TEST(PageHistoryTest, ShowingTheCurrentPageAgainAddsADuplicateAndKeepsItsLink) {
  PagesScene scene({"X", "Y"});
  scene["Y"].ShowThis(false);
  scene["Y"].ShowThis(false);
  scene["Y"].ShowThis(true);
  EXPECT_EQ(scene.History(), "XYYY");
  EXPECT_EQ(scene.Visible(), "Y");
  EXPECT_EQ(scene["Y"].hide, &scene["X"]);
}

TEST(PageHistoryTest, AHiddenPageStaysCurrentAndBecomesTheLinkOfTheNextPageShown) {
  PagesScene scene({"X", "Y", "Z"});
  scene["Y"].ShowThis(false);
  scene["Y"].Hide();
  EXPECT_EQ(UIPageController::ActiveNow(), &scene["Y"]);
  scene["Z"].ShowThis(false);
  EXPECT_EQ(scene["Z"].hide, &scene["Y"]);
  EXPECT_EQ(scene.Visible(), "Z");
}

TEST(PageHistoryTest, ShowingWithoutHideKeepsThePageUnderneathVisibleAndBackReturnsToIt) {
  PagesScene scene({"X", "Y"});
  scene["Y"].ShowThis(true);
  EXPECT_EQ(scene.Visible(), "XY");
  scene["Y"].Back();
  EXPECT_EQ(scene.Visible(), "X");
  EXPECT_EQ(scene.History(), "XYX");
}

TEST(PageHistoryTest, TheBackKeySendsBackOnlyPagesThatAskForItAndCanGoBack) {
  struct Case {
    const char* what;
    bool byEscape;
    bool showOverX;
    bool hiding;
    const char* visible;
  };
  const Case cases[] = {
      {"a page that goes back on the key", true, true, false, "X"},
      {"a page that does not go back on the key", false, true, false, "Y"},
      {"the page registered first, without a link", true, false, false, "X"},
      {"a page that is hiding", true, true, true, "Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PagesScene scene({"X", "Y"});
    UIPage& page = c.showOverX ? scene["Y"] : scene["X"];
    page.hideIsByEscape = c.byEscape;
    if (c.showOverX) scene["Y"].ShowThis(false);
    page.isHiding = c.hiding;
    scene.PressBack();
    EXPECT_EQ(scene.Visible(), c.visible);
  }
}

TEST(PageHistoryTest, OneBackKeyPressSendsBackBothVisiblePagesThatGoBackOnIt) {
  PagesScene scene({"X", "Y", "Z"});
  scene["Y"].ShowThis(false);
  scene["Z"].ShowThis(true);  // an overlay: Y stays visible under it
  scene["Y"].hideIsByEscape = true;
  scene["Z"].hideIsByEscape = true;
  ASSERT_EQ(scene.Visible(), "YZ");
  const std::size_t before = scene.History().size();

  scene.PressBack();
  // Both went back in that frame: each registered the page it returned to.
  EXPECT_EQ(scene.History().size(), before + 2);
  EXPECT_FALSE(scene["Z"].Object().ActiveSelf());
  EXPECT_TRUE(scene["X"].Object().ActiveSelf());

  const std::string afterPress = scene.History();
  scene.loop.Tick();
  EXPECT_EQ(scene.History(), afterPress);
}

// A popup shown directly over a page (no history entry) that keeps the back key to itself.
TEST(PageHistoryTest, APageThatHoldsTheBackKeyKeepsThePagesUnderItWhereTheyAre) {
  PagesScene scene({"X", "Y", "M"});
  scene["Y"].ShowThis(false);
  scene["Y"].hideIsByEscape = true;
  scene["M"].backIsModal = true;
  scene["M"].Show();
  ASSERT_EQ(scene.Visible(), "YM");
  const std::string history = scene.History();

  scene.PressBack();
  EXPECT_EQ(scene.Visible(), "YM") << "the key was the popup's";
  EXPECT_EQ(scene.History(), history);

  scene["M"].Hide();
  scene.loop.Tick();
  scene.PressBack();
  EXPECT_EQ(scene.Visible(), "X") << "once the popup has gone, Back works again";
}

TEST(PageHistoryTest, HideActiveFinishesAHideOnlyWhileThePageIsHiding) {
  PagesScene scene({"X"});
  scene["X"].HideActive();
  EXPECT_EQ(scene.Visible(), "X");
  scene["X"].isHiding = true;
  scene["X"].HideActive();
  EXPECT_EQ(scene.Visible(), "");
  EXPECT_FALSE(scene["X"].isHiding);
}

// With screens on the pages: going back to a page re-applies that page's banner and menu rules.
TEST(PageHistoryTest, BackFromAnOverlayReChecksTheBannerAndMenuOfThePageUnderneath) {
  fixture::Scene scene;
  scene.Windows().ShowMainScreen();
  fixture::TakeJournal();

  scene.Get<app::BaseScreenController>("Canvas/Screens/Consent").ShowThis(true);
  EXPECT_EQ(fixture::TakeJournal(), (std::vector<std::string>{"+Consent", "banner off", "-MenuPanel"}));
  EXPECT_EQ(scene.Visible(), (std::set<std::string>{"Main", "Consent"}));

  scene.Page("Consent").Back();
  EXPECT_EQ(fixture::TakeJournal(), (std::vector<std::string>{"-Consent", "banner on", "+MenuPanel"}));
  EXPECT_EQ(scene.Visible(), (std::set<std::string>{"Main", "Menu"}));
  EXPECT_EQ(scene.History().back(), "Main");
}

}  // namespace
