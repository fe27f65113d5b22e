/*
 * Checks the menu bar on the fixture scene: which button is marked, when an ad is asked for, when
 * a screen opens and which listeners the toggle group leaves behind. A test clicks, taps or shows
 * something, then reads marks, toggle states, click count and journal. A section tap opens its
 * screen one loop tick later, so checks before and after the tick expect different screens.
 * TakeJournal also empties the journal, so it is called before a step whose entries are to be seen
 * alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "LayoutFields.h"
#include "engine/Log.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "framework/EventToggleGroup.h"
#include "framework/MenuPanel.h"
#include "framework/MenuPanelButton.h"
#include "framework/UIPage.h"

namespace {

using Journal = std::vector<std::string>;
using Visible = std::set<std::string>;

// Same order as the fixture's menu table, so position 1 means the help button both here and in the
// marks.
const char* const toggleNames[] = {"MainToggle", "HelpToggle", "PolicyToggle", "OddToggle"};

std::vector<bool> MarksOf(const fixture::Scene& scene);

class MenuPanelTest : public ::testing::Test {
 protected:
  // A fresh scene shows no screen, so the main one is brought up first and the entries from doing
  // so are dropped.
  MenuPanelTest() {
    scene.Windows().ShowMainScreen();
    fixture::TakeJournal();
  }
  // Which buttons carry the active mark, in bar order.
  std::vector<bool> Marks() const;
  std::vector<bool> On() const {
    std::vector<bool> on;
    for (const char* name : toggleNames) on.push_back(scene.Toggle(name).IsOn());
    return on;
  }

  fixture::Scene scene;
};

// The mark lives in the button script, apart from the toggle's on state. The tests compare both,
// since one can change without the other.
std::vector<bool> MarksOf(const fixture::Scene& scene) {
  std::vector<bool> marks;
  for (const app::MenuPanelButton* button : scene.Menu().ButtonsScripts()) marks.push_back(button->IsActivated());
  return marks;
}

std::vector<bool> MenuPanelTest::Marks() const { return MarksOf(scene); }

TEST(MenuPanelStartTest, TheFirstButtonIsMarkedWithoutAnAdOrANavigation) {
  fixture::Scene scene;
  EXPECT_EQ(MarksOf(scene), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(scene.Ads().interstitials, 0);
  EXPECT_EQ(engine::MainLoopDispatcher::Instance()->Pending(), 0u);
  // The main page is already in the history although no screen is visible yet; it takes
  // ShowMainScreen to bring it up.
  EXPECT_EQ(scene.Visible(), Visible{"Menu"});
  EXPECT_EQ(scene.History(), Journal{"Main"});
}

TEST(MenuPanelSectionTest, TappingASectionMovesTheMarkAndNavigatesAfterTheAdInTheNextDispatcherUpdate) {
  struct Case {
    const char* toggle;
    std::vector<bool> marks;
    const char* screen;
  };
  const Case cases[] = {{"HelpToggle", {false, true, false, false}, "Help"},
                        {"PolicyToggle", {false, false, true, false}, "Privacy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggle);
    // A new scene for each case, so the mark and history left by the first do not affect the
    // second.
    fixture::Scene scene;
    scene.Windows().ShowMainScreen();
    fixture::TakeJournal();

    scene.Toggle(c.toggle).Click();
    EXPECT_EQ(scene.Clicks(), 1u);
    // The click sound, the ad request and the mark come at once, while the screen change waits for
    // the next frame. That is why Main is still visible here.
    EXPECT_EQ(fixture::TakeJournal(), Journal{"interstitial"});
    EXPECT_EQ(MarksOf(scene), c.marks);
    EXPECT_EQ(scene.Visible(), (Visible{"Main", "Menu"}));

    scene.loop.Tick();
    EXPECT_EQ(scene.Visible(), (Visible{c.screen, "Menu"}));
  }
}

TEST_F(MenuPanelTest, BackToTheMainSectionShowsTheMainScreen) {
  scene.Toggle("HelpToggle").Click();
  scene.loop.Tick();
  scene.Toggle("MainToggle").Click();
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false}));
  scene.loop.Tick();
  EXPECT_EQ(scene.Visible(), (Visible{"Main", "Menu"}));
}

// The click cannot turn off the one toggle that is on, so its value does not change and the bar
// hears nothing.
TEST_F(MenuPanelTest, TappingTheToggleThatIsOnDoesNothing) {
  scene.Toggle("MainToggle").Click();
  scene.loop.Tick();
  EXPECT_EQ(scene.Clicks(), 0u);
  EXPECT_TRUE(fixture::TakeJournal().empty());
  EXPECT_EQ(On(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(MenuPanelTest, AnEventForTheMarkedButtonRequestsNoAdAndNavigatesNowhere) {
  // The event is raised directly, past the toggle, to show that the bar itself ignores a button
  // that is already marked.
  scene.Menu().Group()->onActiveTogglesChanged.Invoke(&scene.Toggle("MainToggle"));
  scene.loop.Tick();
  EXPECT_TRUE(fixture::TakeJournal().empty());
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(MenuPanelTest, TheSettingsButtonOpensTheSettingsWithoutClickOrAd) {
  scene.Button("Canvas/MenuPanel/SettingsButton").Click();
  EXPECT_EQ(scene.Clicks(), 0u);
  const Journal journal = fixture::TakeJournal();
  EXPECT_EQ(journal.front(), "banner off");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "interstitial"), 0);
  // The settings screen is set up without banner and without menu, so the bar leaves the visible
  // set as well.
  EXPECT_EQ(scene.Visible(), Visible{"Settings"});
}

TEST_F(MenuPanelTest, AButtonOfAnUnknownSectionIsMarkedAndNothingElseHappens) {
  scene.Toggle("OddToggle").Click();
  // Two frames give a navigation queued by mistake the time to show up.
  scene.loop.Run(2);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(scene.Clicks(), 1u);
  EXPECT_TRUE(fixture::TakeJournal().empty());
  EXPECT_EQ(scene.Visible(), (Visible{"Main", "Menu"}));
}

TEST_F(MenuPanelTest, HidingAndShowingTheBarKeepsTheMarkAndTheExclusiveGrouping) {
  scene.Toggle("HelpToggle").Click();
  scene.loop.Tick();
  // Taken before the bar is hidden, so the loop below can tell that the toggles return to the same
  // group and not just to some group.
  engine::ToggleGroup* group = scene.Menu().Group()->PlatformGroup();

  scene.Menu().Show(false);
  for (const char* name : toggleNames) {
    EXPECT_EQ(scene.Toggle(name).Group(), nullptr) << name;
    EXPECT_EQ(scene.Toggle(name).onValueChanged.ListenerCount(), 0u) << name;
  }
  scene.Menu().Show(true);
  for (const char* name : toggleNames) {
    EXPECT_EQ(scene.Toggle(name).Group(), group) << name;
    // Hiding took the listener away, so exactly one is expected; two would mean that showing
    // subscribes again on top of the old one.
    EXPECT_EQ(scene.Toggle(name).onValueChanged.ListenerCount(), 1u) << name;
  }
  EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(On(), (std::vector<bool>{false, true, false, false}));

  // Still exclusive, and the bar still hears its group.
  scene.Toggle("PolicyToggle").Click();
  EXPECT_EQ(On(), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false, true, false}));
}

TEST_F(MenuPanelTest, ActivateMenuButtonReturnsToTheMainSectionOnlyThroughTheToggleEvent) {
  // From another section: the first toggle turns on and the usual path follows.
  scene.Toggle("HelpToggle").Click();
  scene.loop.Tick();
  fixture::TakeJournal();
  // The tap on the help toggle has already been counted, so the next check is made against this
  // number and not against zero.
  const std::size_t clicks = scene.Clicks();
  scene.Menu().ActivateMenuButton();
  EXPECT_EQ(scene.Clicks(), clicks + 1);
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false}));
  scene.loop.Tick();
  // Only the first entry is compared, because the screen change adds its own entries behind the ad
  // request.
  EXPECT_EQ(fixture::TakeJournal().front(), "interstitial");
  EXPECT_EQ(scene.Visible(), (Visible{"Main", "Menu"}));

  // Already there: no event, and every mark is cleared.
  scene.Menu().ActivateMenuButton();
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false, false}));
  EXPECT_TRUE(fixture::TakeJournal().empty());
}

TEST_F(MenuPanelTest, TheMarkFollowsTheSectionPageThatAShowOrABackBringsUp) {
  struct Case {
    const char* name;
    std::function<void(fixture::Scene&)> act;
    Visible visible;
    std::vector<bool> marks;
  };
  const Case cases[] = {
      {"back from the help screen to the mod list",
       [](fixture::Scene& s) {
         s.Toggle("HelpToggle").Click();
         s.loop.Tick();
         // Drops the ad request of the tap itself, since the count after the case has to be zero.
         fixture::TakeJournal();
         s.Page("Help").Back();
       },
       {"Main", "Menu"}, {true, false, false, false}},
      {"the help screen opened without the bar",
       [](fixture::Scene& s) { s.Windows().ShowInstructionScreen(); }, {"Help", "Menu"}, {false, true, false, false}},
      {"a screen of no section keeps the mark",
       [](fixture::Scene& s) {
         s.Toggle("PolicyToggle").Click();
         s.loop.Tick();
         fixture::TakeJournal();
         // Settings belongs to no section, so the mark stays on the policy button while it is open
         // and after Back.
         s.Windows().ShowSettingsPopup();
         s.Page("Settings").Back();
       },
       {"Privacy", "Menu"}, {false, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::Scene run;
    run.Windows().ShowMainScreen();
    c.act(run);
    // No tick lies between the action and these checks, so the page change and the mark that
    // follows it must both be immediate.
    EXPECT_EQ(run.Visible(), c.visible);
    EXPECT_EQ(MarksOf(run), c.marks);
    std::vector<bool> on;
    for (const char* name : toggleNames) on.push_back(run.Toggle(name).IsOn());
    EXPECT_EQ(on, c.marks);
    const Journal journal = fixture::TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "interstitial"), 0) << "no ad for a mark";
    // A mark that moved through the tap path would have queued a navigation; one more frame would
    // bring it to light.
    run.loop.Tick();
    EXPECT_EQ(run.Visible(), c.visible) << "and no navigation";
  }
}

// A tap arrives at the toggle's object as press, then click: the toggle flips, the button hears it.
void Tap(fixture::Scene& scene, const char* toggle) {
  engine::Toggle& target = scene.Toggle(toggle);
  auto* button = target.Object().GetComponent<app::MenuPanelButton>();
  engine::PointerEventData event;
  // The press comes before the toggle flips and the click after it, which lets the button tell a
  // tap that moved the mark from one on a section already marked.
  button->OnPointerDown(event);
  target.Click();
  button->OnPointerClick(event);
}

TEST_F(MenuPanelTest, ATapOnTheMarkedSectionOpensItOnlyWhileItsPageIsNotOnScreen) {
  Tap(scene, "MainToggle");
  scene.loop.Tick();
  EXPECT_EQ(scene.Clicks(), 0u);
  EXPECT_TRUE(fixture::TakeJournal().empty()) << "its page is on screen";

  // Hiding the page leaves the mark on the main button, so the next tap changes no toggle and yet
  // has to open the section.
  scene.Page("Main").Hide();
  fixture::TakeJournal();
  Tap(scene, "MainToggle");
  EXPECT_EQ(scene.Clicks(), 1u);
  EXPECT_EQ(fixture::TakeJournal(), Journal{"interstitial"});
  scene.loop.Tick();
  EXPECT_EQ(scene.Visible(), (Visible{"Main", "Menu"}));
  fixture::TakeJournal();

  // A tap that moves the mark is one section tap, not two.
  Tap(scene, "HelpToggle");
  // Both the toggle's change and the button's click reach the bar here. A single ad request shows
  // that just one of them was acted on.
  EXPECT_EQ(fixture::TakeJournal(), Journal{"interstitial"});
}

TEST(EventToggleGroupTest, AMemberClaimedByAnotherGroupIsTakenOverWithAnError) {
  fixture::Scene scene;
  auto& foreign = scene.loop.GetScene().Root().CreateChild("ForeignGroup").AddComponent<engine::ToggleGroup>();
  engine::Toggle& toggle = scene.Toggle("PolicyToggle");
  engine::LogCapture log;
  toggle.SetGroup(&foreign);
  scene.Menu().Show(false);
  // Hiding the bar releases only its own members, so the toggle stays with the foreign group until
  // the bar is shown again.
  EXPECT_EQ(toggle.Group(), &foreign);

  scene.Menu().Show(true);
  // One error for the one foreign member; the other three toggles return silently.
  EXPECT_EQ(log.Count("EventToggleGroup is trying to register a Toggle that is a member of another group."), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EventToggleGroup is trying to register"));
  EXPECT_EQ(toggle.Group(), scene.Menu().Group()->PlatformGroup());
  EXPECT_EQ(toggle.onValueChanged.ListenerCount(), 1u);
}

TEST(EventToggleGroupTest, AddingAMemberResubscribesAllAndAddingOneTwiceDoesNothing) {
  fixture::Scene scene;
  app::EventToggleGroup& group = *scene.Menu().Group();
  engine::Toggle& first = scene.Toggle("MainToggle");
  first.onValueChanged.AddListener([](bool) {});  // as if set in the scene
  group.AddToggle(&first);
  // The bar's own listener and the one added above. Adding a present member changes nothing, so
  // both survive.
  EXPECT_EQ(first.onValueChanged.ListenerCount(), 2u);
  EXPECT_EQ(group.GetToggles().size(), 4u);

  auto& added = engine::CreateUiObject(scene.Object("Canvas/MenuPanel"), "Extra").AddComponent<engine::Toggle>();
  group.AddToggle(&added);
  EXPECT_EQ(group.GetToggles().size(), 5u);
  // A new member makes the group subscribe afresh to all of them, and this drops the foreign
  // listener too: two become one.
  EXPECT_EQ(first.onValueChanged.ListenerCount(), 1u);
  EXPECT_EQ(added.Group(), group.PlatformGroup());
  // Turning the new toggle on switches the first one off, which proves that it really joined the
  // exclusive group.
  added.Click();
  EXPECT_FALSE(first.IsOn());
}

TEST(EventToggleGroupTest, ClearingAndRemovingTheTogglesDifferInTheListenersTheyLeave) {
  fixture::Scene scene;
  app::EventToggleGroup& group = *scene.Menu().Group();
  engine::Toggle& first = scene.Toggle("MainToggle");
  group.ClearToggles();
  EXPECT_TRUE(group.GetToggles().empty());
  // Clearing empties the list but leaves the subscription on the toggle, unlike the removal below,
  // which takes away listener and group alike.
  EXPECT_EQ(first.onValueChanged.ListenerCount(), 1u);

  group.AddToggle(&first);
  group.RemoveAllToggles();
  EXPECT_TRUE(group.GetToggles().empty());
  EXPECT_EQ(first.onValueChanged.ListenerCount(), 0u);
  EXPECT_EQ(first.Group(), nullptr);
}

}  // namespace
