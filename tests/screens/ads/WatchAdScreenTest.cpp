/*
 * Checks the offer to watch an ad: declining closes it without an ad, and agreeing closes it
 * first, then shows an ad if there is one and lets the action go ahead according to the result.
 * The ad settings choose which network has an ad and how it ends, and a journal of callback names
 * records what ran and in which order.
 */
#include <gtest/gtest.h>

#include "AdScreensRun.h"
#include "engine/ui/Button.h"
#include "framework/WindowsManager.h"
#include "screens/ads/WatchAdScreenController.h"

namespace {

using adstest::ScreensRun;
using adstest::SettingList;
using Journal = std::vector<std::string>;

const std::string WatchAd = ScreensRun::WatchAdPath;
const std::string YesButton = WatchAd + "/YesButton";

// Leaves AdMob without interstitial or rewarded ads, so the rewarded ad has to come from the other
// network. NothingFills empties both.
const SettingList AdmobNeverFills = {{"ads.admob.interstitial.fill", "never"}, {"ads.admob.rewarded.fill", "never"}};
const SettingList NothingFills = {{"ads.admob.interstitial.fill", "never"},
                                  {"ads.admob.rewarded.fill", "never"},
                                  {"ads.vantor.interstitial.fill", "never"},
                                  {"ads.vantor.rewarded.fill", "never"}};

// The first list is taken by value, so the shared constants stay unchanged while a row adds its
// own entries at the end.
SettingList With(SettingList settings, const SettingList& more) {
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

// The offer opened over the page underneath as the description screen's install button does.
void ShowOffer(ScreensRun& run, Journal& journal, const std::string& tag = "") {
  // The journal is captured by reference and must outlive any callback the popup may still run;
  // the tag is copied, which keeps " 1" and " 2" apart when the offer is shown twice.
  run.Windows().ShowWatchAdPopup([&journal, tag] { journal.push_back("shown" + tag); },
                                 [&journal, tag] { journal.push_back("closed" + tag); });
}

TEST(WatchAdPopup, NoAndBackCloseThePopupWithoutAnAd) {
  for (const char* button : {"NoButton", "BackButton"}) {
    SCOPED_TRACE(button);
    ScreensRun run;
    run.Settle();
    Journal journal;
    ShowOffer(run, journal);
    EXPECT_TRUE(run.Visible(WatchAd));
    std::size_t clicks = run.Clicks();
    run.Button(WatchAd + "/" + button).Click();
    EXPECT_EQ(journal, Journal{"closed"});
    EXPECT_EQ(run.Clicks(), clicks + 1);
    EXPECT_FALSE(run.Visible(WatchAd));
    EXPECT_TRUE(run.Visible(ScreensRun::UnderPath)) << "back on the page underneath";
    // Leaves five simulated seconds for a late callback or ad to turn up before checking that
    // nothing more happened.
    run.loop.RunFor(5);
    EXPECT_EQ(journal, Journal{"closed"});
    EXPECT_TRUE(run.Admob().CallsOf("show").empty());
    EXPECT_TRUE(run.Vantor().CallsOf("show").empty());
  }
}

TEST(WatchAdPopup, YesClosesFirstThenTheActionGoesAheadUnlessAnAdMobAdWasClosedEarly) {
  struct Row {
    const char* name;
    SettingList settings;
    const char* network;  // the ad on screen, "" for none
    Journal journal;
  };
  // Only the AdMob ad closed before its reward holds the action back. A skipped or failed ad from
  // the other network, or no ad at all, still ends in "shown". The failed row has no network on
  // screen because the ad never appears.
  const Row rows[] = {
      {"AdMob ad watched to its reward", {}, "admob", {"closed", "shown"}},
      {"AdMob ad closed before its reward", {{"ads.admob.rewarded.earnReward", false}}, "admob", {"closed"}},
      {"Vantor ad completed", AdmobNeverFills, "vantor", {"closed", "shown"}},
      {"Vantor ad skipped", With(AdmobNeverFills, {{"ads.vantor.rewarded.showResult", "skipped"}}), "vantor",
       {"closed", "shown"}},
      {"Vantor ad failed to show", With(AdmobNeverFills, {{"ads.vantor.rewarded.showResult", "failed"}}), "",
       {"closed", "shown"}},
      {"no ad ready anywhere", NothingFills, "", {"closed", "shown"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScreensRun run({.settings = row.settings});
    run.Settle();
    Journal journal;
    ShowOffer(run, journal);
    std::size_t clicks = run.Clicks();
    run.Button(YesButton).Click();
    EXPECT_EQ(run.Clicks(), clicks + 1);
    EXPECT_FALSE(run.Visible(WatchAd)) << "gone before any ad";
    // Guards front(), which is undefined on an empty vector.
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "closed");
    run.Frames(1);
    EXPECT_EQ(run.ShowingNetwork(), row.network);
    if (!run.ShowingNetwork().empty()) {
      EXPECT_EQ(journal, Journal{"closed"}) << "nothing more while the ad shows";
    }
    // Waits for the ad to end, for at most 10 on the simulated clock. With no ad on screen the
    // condition is already true. The frames after it give the final callback time to run.
    ASSERT_TRUE(run.RunUntil([&] { return run.ShowingNetwork().empty(); }, 10));
    run.Frames(3);
    EXPECT_EQ(journal, row.journal);
    EXPECT_TRUE(run.Visible(ScreensRun::UnderPath));
    EXPECT_FALSE(run.Visible(WatchAd));
  }
}

TEST(WatchAdPopup, ASecondShowReplacesBothCallbacksAndOnlyItsOwnHandlersCome) {
  ScreensRun run({.settings = NothingFills});
  run.Settle();
  engine::Button& yes = run.Button(YesButton);
  // A listener set elsewhere, which the popup leaves alone.
  int elsewhere = 0;
  yes.onClick.AddListener([&] { ++elsewhere; });
  Journal journal;
  ShowOffer(run, journal, " 1");
  ShowOffer(run, journal, " 2");
  // One listener from elsewhere and one of the popup's own. Had the second show not detached the
  // first show's handler, there would be three.
  EXPECT_EQ(yes.onClick.ListenerCount(), 2u);
  yes.Click();
  // Only the second show's tags appear, so neither callback of the first show survived. As no ad
  // can fill, a single click takes the popup through both steps with no frames in between.
  EXPECT_EQ(journal, (Journal{"closed 2", "shown 2"}));
  EXPECT_EQ(elsewhere, 1);
  EXPECT_EQ(yes.onClick.ListenerCount(), 1u) << "its own handler detached, the other kept";
  EXPECT_TRUE(run.Get<app::WatchAdScreenController>(WatchAd).shownCallback) << "not cleared after use";
}

}  // namespace
