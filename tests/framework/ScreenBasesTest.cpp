/*
 * Checks what the screen base classes do when they are shown, hidden and closed: the ad request,
 * the banner and menu rules, the way back to the page underneath, and the listeners on their
 * buttons. The tests act on a fixture scene, then compare a journal of side effects along with the
 * visible objects and the page history. TakeJournal also empties the journal, so a comparison
 * covers only what happened since the previous read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "LayoutFields.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/ui/Button.h"
#include "framework/BaseScreen.h"
#include "framework/UIPage.h"
#include "framework/WindowsManager.h"

namespace {

using Journal = std::vector<std::string>;
using Visible = std::set<std::string>;

// Notes the late-update step of every frame, to place what happens before and after it.
class LateUpdateProbe : public engine::Component {
 protected:
  void OnLateUpdate() override { fixture::Note("late update"); }
};

class ScreenBasesTest : public ::testing::Test {
 protected:
  // Main is shown before Description1 so that the way back from Description1 leads to Main. The
  // frame and the last TakeJournal use up the setup's own entries, the probe's first late update
  // among them, so a test starts from an empty journal.
  ScreenBasesTest() {
    scene.Windows().ShowMainScreen();
    scene.Windows().ShowAppDescriptionScreen(1);
    scene.loop.GetScene().Root().CreateChild("Probe").AddComponent<LateUpdateProbe>();
    scene.loop.Tick();
    fixture::TakeJournal();
  }
  engine::Button& Close(const std::string& screen) { return scene.Button("Canvas/Screens/" + screen + "/Close"); }
  std::size_t Posted() const { return engine::MainLoopDispatcher::Instance()->Pending(); }

  fixture::Scene scene;
};

TEST_F(ScreenBasesTest, TheClosePathPlaysTheClickAsksForAnAdPostsAndGoesBackAtTheEndOfTheNextFrame) {
  // The sound, the ad request and one posted routine all happen inside the click. The page has not
  // moved yet, so Description1 is still visible before the next frame.
  Close("Description1").Click();
  EXPECT_EQ(scene.Clicks(), 1u);
  EXPECT_EQ(fixture::TakeJournal(), Journal{"interstitial"});
  EXPECT_EQ(Posted(), 1u);
  EXPECT_EQ(scene.Visible(), (Visible{"Description1", "Menu"}));

  // The dispatcher starts the routine in the update; it waits for the end of that frame.
  scene.loop.Tick();
  // "late update" comes first, which places the going back after that step of the same frame. The
  // first "banner on" is the rule of the screen being left, the last one that of Main.
  EXPECT_EQ(fixture::TakeJournal(),
            (Journal{"late update", "banner on", "-Description1", "+Main", "banner on"}));
  EXPECT_EQ(scene.Visible(), (Visible{"Main", "Menu"}));
  EXPECT_EQ(scene.History().back(), "Main");
}

TEST_F(ScreenBasesTest, WhileTheInterstitialIsOnScreenNothingIsPostedUntilItEnds) {
  // The post depends on the end of the ad, not on the click, so five frames with the ad held open
  // leave the dispatcher empty.
  scene.Ads().holdInterstitials = true;
  Close("Description1").Click();
  scene.loop.Run(5);
  EXPECT_EQ(Posted(), 0u);
  EXPECT_EQ(scene.Visible(), (Visible{"Description1", "Menu"}));

  scene.Ads().FinishInterstitial();
  // Ending the ad posts at once, without a frame in between; one tick then both starts and
  // completes the going back.
  EXPECT_EQ(Posted(), 1u);
  scene.loop.Tick();
  EXPECT_EQ(scene.Visible(), (Visible{"Main", "Menu"}));
}

TEST_F(ScreenBasesTest, TwoQuickClosesGoBackAlongTheSameLinkTwice) {
  Close("Description1").Click();
  Close("Description1").Click();
  EXPECT_EQ(scene.Clicks(), 2u);
  EXPECT_EQ(Posted(), 2u);
  // Both routines are pending before a frame runs, and each follows the same link from
  // Description1 to Main. Main is therefore registered twice, at before and at before + 1.
  const std::size_t before = scene.History().size();
  scene.loop.Tick();
  EXPECT_EQ(scene.Visible(), (Visible{"Main", "Menu"}));
  std::vector<std::string> history = scene.History();
  ASSERT_EQ(history.size(), before + 2);
  EXPECT_EQ(history[before], "Main");
  EXPECT_EQ(history[before + 1], "Main");
}

TEST_F(ScreenBasesTest, LeavingAScreenWithoutBannerHidesItAgainBeforeThePageUnderneathShowsIt) {
  scene.Windows().ShowMainScreen();
  fixture::TakeJournal();
  auto& offer = scene.Get<app::BaseScreenController>("Canvas/Screens/WatchAd");
  offer.ShowThis(false);
  EXPECT_EQ(fixture::TakeJournal(), (Journal{"-Main", "+WatchAd", "banner off"}));
  offer.GoBack();
  // The offer first applies its own rule, "banner off", and only then does Main turn the banner
  // on. In the opposite order Main would be left without its banner.
  EXPECT_EQ(fixture::TakeJournal(), (Journal{"banner off", "-WatchAd", "+Main", "banner on"}));
}

TEST_F(ScreenBasesTest, ShowDirectlyAppliesOnlyTheMenuRuleAndLeavesBannerAndHistoryAlone) {
  const std::vector<std::string> history = scene.History();
  scene.Get<app::BaseScreenController>("Canvas/Screens/Saving").ShowDirectly();
  EXPECT_EQ(fixture::TakeJournal(), (Journal{"-MenuPanel", "+Saving"}));
  EXPECT_EQ(scene.Visible(), (Visible{"Description1", "Saving"}));
  EXPECT_EQ(scene.History(), history);
}

TEST_F(ScreenBasesTest, HideThisWithAContinuationLeavesThePageVisible) {
  auto& screen = scene.Get<app::BaseScreenController>("Canvas/Screens/Description1");
  int continued = 0;
  // A continuation replaces the hiding: it runs once and the page stays. With a null one, as
  // below, the page is hidden, yet it remains the current page because the history is not touched.
  screen.HideThis([&] { ++continued; });
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(scene.Visible(), (Visible{"Description1", "Menu"}));

  screen.HideThis(nullptr);
  EXPECT_EQ(scene.Visible(), Visible{"Menu"});
  EXPECT_EQ(scene.ActiveNow(), "Description1");
}

TEST_F(ScreenBasesTest, HidingACloseScreenRemovesEveryCloseButtonListenerAndShowingWiresItsOwnAgain) {
  engine::Button& close = Close("Description1");
  int sceneListener = 0;
  close.onClick.AddListener([&] { ++sceneListener; });
  // One listener is the screen's own, the other is the one added by the test.
  EXPECT_EQ(close.onClick.ListenerCount(), 2u);

  scene.Windows().ShowMainScreen();
  EXPECT_EQ(close.onClick.ListenerCount(), 0u);

  scene.Windows().ShowAppDescriptionScreen(1);
  EXPECT_EQ(close.onClick.ListenerCount(), 1u);
  close.Click();
  // The test's listener was removed by the hide and is not restored, so only the screen's own one
  // answers this click.
  EXPECT_EQ(sceneListener, 0);
  EXPECT_EQ(fixture::TakeJournal().back(), "interstitial");
}

TEST_F(ScreenBasesTest, APlainScreenSubscribesOnEveryShowAndUnsubscribesOnEveryHide) {
  auto& main = scene.Get<fixture::CountingScreen>("Canvas/Screens/Main");
  // Active at load, hidden by its page on the first frame, shown once by the fixture.
  EXPECT_EQ(main.subscribed, 2);
  // The two hides are the one on the first frame and the one when the fixture showed Description1
  // over Main.
  EXPECT_EQ(main.unsubscribed, 2);
  scene.Windows().ShowMainScreen();
  EXPECT_EQ(main.subscribed, 3);
  scene.Windows().ShowAppDescriptionScreen(0);
  EXPECT_EQ(main.unsubscribed, 3);
}

TEST_F(ScreenBasesTest, TheHeaderLanguageButtonOpensTheSettingsAndHidingDropsOnlyThatListener) {
  auto& header = scene.Get<app::BaseScreenController>("Canvas/Screens/Header");
  header.ShowThis(false);
  engine::Button& language = scene.Button("Canvas/Screens/Header/Language");
  int other = 0;
  language.onClick.AddListener([&] { ++other; });
  fixture::TakeJournal();

  language.Click();
  EXPECT_EQ(scene.Clicks(), 1u);
  EXPECT_EQ(other, 1);
  const Journal journal = fixture::TakeJournal();
  ASSERT_FALSE(journal.empty());
  // The settings popup turns the banner off before the header page is hidden, so that entry leads
  // the journal.
  EXPECT_EQ(journal.front(), "banner off");
  EXPECT_EQ(journal.back(), "update popup (shown)");
  EXPECT_EQ(scene.Visible(), Visible{"Settings"});
  // The header screen was hidden by the settings popup: only its own listener went.
  EXPECT_EQ(language.onClick.ListenerCount(), 1u);
}

TEST(BaseScreenTest, ItsCloseButtonOnlyClicksAndItsHideOnlyRunsTheContinuation) {
  fixture::Scene scene;
  engine::SceneObject& root = scene.loop.GetScene().Root();
  // The object starts inactive so that closeButton is already set when the screen is first
  // activated.
  engine::SceneObject& object = root.CreateChild("Simple", false);
  engine::SceneObject& closeObject = root.CreateChild("SimpleClose");
  auto& close = closeObject.AddComponent<engine::Button>();
  auto& screen = object.AddComponent<app::BaseScreen>();
  fixture::SetField(screen, "closeButton", &closeObject);
  object.SetActive(true);
  fixture::TakeJournal();

  close.Click();
  EXPECT_EQ(scene.Clicks(), 1u);
  EXPECT_TRUE(fixture::TakeJournal().empty());

  int continued = 0;
  // Hide runs a continuation if there is one and accepts null, but the object stays active either
  // way.
  screen.Hide([&] { ++continued; });
  screen.Hide(nullptr);
  screen.Show();
  EXPECT_EQ(continued, 1);
  EXPECT_TRUE(object.ActiveSelf());

  // The extra listener shows that destroying the screen empties the whole list. The button sits on
  // an object of its own, so it can still be asked afterwards.
  close.onClick.AddListener([] {});
  object.Destroy();
  scene.loop.Tick();
  EXPECT_EQ(close.onClick.ListenerCount(), 0u);
}

}  // namespace
