// The second network's adapter over the Vantor stand-in, on the simulated clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "AdsTestRun.h"
#include "services/ads/VantorAdsManager.h"

namespace {

using adstest::SettingList;
using adstest::VantorBanner;
using adstest::VantorInterstitial;
using adstest::VantorRewarded;
using app::VantorAdsManager;
using platform::VantorShowCompletionState;

// The base is built first, so the settings are in place when the adapter's constructor talks to
// the network. The adapter is held by pointer so that a test can destroy it in the middle of a
// run; otherwise it goes before the loop, which belongs to the base.
struct AdapterRun : adstest::AdsRun {
  explicit AdapterRun(const SettingList& settings = {}) : AdsRun(settings) {
    adapter = std::make_unique<VantorAdsManager>(adstest::GameId);
  }
  // Counts the loads asked for, whether they succeeded or not.
  std::size_t Loads(const char* placement) { return Vantor().CallsOf("load", placement).size(); }

  std::unique_ptr<VantorAdsManager> adapter;
};

TEST(VantorAdsManager, InitialisesAndLoadsBothPlacementsASecondLater) {
  AdapterRun run;
  // No frame has run yet, so the constructor itself must have made this call.
  auto init = run.Vantor().CallsOf("initialize");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].unit, adstest::GameId);
  EXPECT_EQ(init[0].values.at("testMode"), "false");
  ASSERT_TRUE(run.RunUntil([&] { return !run.Vantor().CallsOf("load").empty(); }, 5));
  auto loads = run.Vantor().CallsOf("load");
  // RunUntil stops at the first frame with a load in it, so finding two here means that both were
  // asked for in the same frame.
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].unit, VantorInterstitial);
  EXPECT_EQ(loads[1].unit, VantorRewarded);
  // The routine's first step comes a frame after creation; its wait is one second from there.
  EXPECT_NEAR(loads[0].time, 1.0 + 1.0 / 60, 1e-9);
  // Asking for a load does not make anything ready; that comes when the network answers.
  EXPECT_FALSE(run.adapter->IsAdsReady());
  ASSERT_TRUE(run.RunUntil([&] { return run.adapter->IsAdsReady(); }, 5));
}

// Each row gets a run of its own, shows one placement and follows it from the request, through the
// outcome, to the state three seconds later.
TEST(VantorAdsManager, ShowOutcomes) {
  struct Row {
    const char* name;
    SettingList settings;
    const char* placement;
    // False shows the ad before any frame has run, so nothing can have loaded.
    bool waitUntilReady;
    VantorShowCompletionState state;
    // The callback runs inside ShowVantorAd itself, before another frame.
    bool atOnce;
    // Whether the request got as far as the network's own show call.
    bool showAsked;
    std::size_t reloads;             // new loads of the shown placement after the show
    std::optional<bool> readyLater;  // readiness some seconds after the outcome
  };
  using State = VantorShowCompletionState;
  const Row rows[] = {
      // name, settings, placement, wait until ready, state, at once, show asked, reloads, ready later
      {"completed", {}, VantorInterstitial, true, State::Completed, false, true, 1, true},
      {"skipped: reported, placement reloaded", {{"ads.vantor.rewarded.showResult", "skipped"}}, VantorRewarded,
       true, State::Skipped, false, true, 1, true},
      {"failed: reported as completed, not reloaded", {{"ads.vantor.interstitial.showResult", "failed"}},
       VantorInterstitial, true, State::Completed, false, true, 0, false},
      {"only the rewarded placement loaded: readiness is shared, the show fails, completed",
       {{"ads.vantor.interstitial.fill", "never"}}, VantorInterstitial, true, State::Completed, false, true, 0, false},
      {"not ready: completed at once, nothing asked", {}, VantorInterstitial, false, State::Completed, true, false, 0,
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AdapterRun run(row.settings);
    if (row.waitUntilReady) {
      ASSERT_TRUE(run.RunUntil([&] { return run.adapter->IsAdsReady(); }, 5));
      // Readiness can come from one placement alone, so the other one's load gets time to end
      // before the show.
      run.loop.RunFor(0.5);
      // This holds for the interstitial that never fills as well, because the rewarded load has
      // set the shared readiness.
      EXPECT_TRUE(run.adapter->IsVideoAdReady(row.placement));
    } else {
      EXPECT_FALSE(run.adapter->IsVideoAdReady(row.placement));
    }
    // Taken before the show so that the first load is not counted as a reload: 1 before and 2
    // after make 1.
    std::size_t loadsBefore = run.Loads(row.placement);
    std::vector<VantorShowCompletionState> outcomes;
    run.adapter->ShowVantorAd(row.placement, [&](VantorShowCompletionState s) { outcomes.push_back(s); });
    // Checked with no frame in between, which tells an immediate report from one that arrives
    // later.
    EXPECT_EQ(outcomes.size(), row.atOnce ? 1u : 0u);
    ASSERT_TRUE(run.RunUntil([&] { return !outcomes.empty(); }, 10));
    // A frame more gives a second report of the same show the chance to appear.
    run.Frames(1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], row.state);
    EXPECT_EQ(run.Vantor().CallsOf("show", row.placement).size(), row.showAsked ? 1u : 0u);
    if (row.showAsked) {
      // Asking for a show uses up the shared readiness whatever the outcome, a failed show
      // included.
      EXPECT_FALSE(run.adapter->IsAdsReady());
    }
    run.loop.RunFor(3.0);
    // In the row that is not ready, the adapter's first loads go out during this wait, so the
    // count would rise from 0 to 1 without any reload.
    if (row.showAsked) {
      EXPECT_EQ(run.Loads(row.placement) - loadsBefore, row.reloads);
    }
    if (row.readyLater) {
      EXPECT_EQ(run.adapter->IsAdsReady(), *row.readyLater);
    }
    EXPECT_EQ(outcomes.size(), 1u) << "reported once";
  }
}

TEST(VantorAdsManager, ASecondShowReplacesTheFirstCallback) {
  AdapterRun run;
  ASSERT_TRUE(run.RunUntil([&] { return run.adapter->IsAdsReady(); }, 5));
  run.loop.RunFor(0.5);
  int first = 0;
  std::vector<VantorShowCompletionState> second;
  run.adapter->ShowVantorAd(VantorInterstitial, [&](VantorShowCompletionState) { ++first; });
  // The ad comes on screen in the frame after the request, and the second show has to meet it
  // there.
  run.Frames(1);
  ASSERT_TRUE(run.Vantor().ShowingAd());
  run.adapter->ShowVantorAd(VantorRewarded, [&](VantorShowCompletionState s) { second.push_back(s); });
  // Waits for the first ad to close, the moment at which its own callback would have been due.
  ASSERT_TRUE(run.RunUntil([&] { return !run.Vantor().ShowingAd(); }, 10));
  run.Frames(2);
  EXPECT_EQ(first, 0);
  // The network refused the second show while the first was on screen: reported as completed.
  EXPECT_EQ(second, (std::vector<VantorShowCompletionState>{VantorShowCompletionState::Completed}));
}

// A failed full-screen load is tried again after 1, 2, 4 ... seconds, at most 60, per placement.
TEST(VantorAdsManager, FailedLoadsAreRetriedWithAGrowingDelay) {
  struct Row {
    const char* name;
    SettingList settings;
    double failAfter;  // how long the network takes to report each failure
  };
  const Row rows[] = {
      {"the SDK does not start", {{"ads.vantor.initialization", "fail"}}, 0.0},
      {"the network has no ads",
       {{"ads.vantor.interstitial.fill", "fail"},
        {"ads.vantor.rewarded.fill", "fail"},
        {"ads.vantor.interstitial.loadSeconds", 0.5},
        {"ads.vantor.rewarded.loadSeconds", 0.5}},
       0.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AdapterRun run(row.settings);
    // With failures at once, the loads fall at about 1, 2, 4, 8 and 16 s and the next is due at 32
    // s. With half a second for each failure they fall at about 1, 2.5, 5, 9.5 and 18 s. Both make
    // five.
    run.loop.RunFor(20.0);
    for (const char* placement : {VantorInterstitial, VantorRewarded}) {
      SCOPED_TRACE(placement);
      EXPECT_LE(run.Loads(placement), 5u) << "not a load every frame";
    }
    run.loop.RunFor(240.0);
    for (const char* placement : {VantorInterstitial, VantorRewarded}) {
      SCOPED_TRACE(placement);
      auto loads = run.Vantor().CallsOf("load", placement);
      // Nine loads give eight gaps, enough for the last two to be at the 60 s limit.
      ASSERT_GE(loads.size(), 9u);
      for (std::size_t i = 1; i < loads.size(); ++i) {
        SCOPED_TRACE(i);
        // The gap before loads[1] is 1 s and before loads[4] 8 s; before loads[7] it would be 64 s
        // and is cut to 60.
        const double delay = std::min(std::pow(2.0, static_cast<double>(i - 1)), 60.0);
        // The failure reaches the adapter a frame or two after the network reports it.
        EXPECT_NEAR(loads[i].time - loads[i - 1].time, row.failAfter + delay + 1.0 / 60, 2.0 / 60);
      }
    }
    EXPECT_FALSE(run.adapter->IsAdsReady());
  }
}

TEST(VantorAdsManager, ALoadThatSucceedsStartsTheRetryDelayAgain) {
  AdapterRun run({{"ads.vantor.interstitial.fill", "fail"}, {"ads.vantor.interstitial.loadSeconds", 0.0}});
  run.loop.RunFor(10.0);  // loads at about 1, 2, 4 and 8 s: the next delay is 8 s
  ASSERT_EQ(run.Loads(VantorInterstitial), 4u);
  // The fifth load, due at about 16 s, finds ads again and succeeds.
  run.Set("ads.vantor.interstitial.fill", "always");
  run.loop.RunFor(10.0);
  ASSERT_EQ(run.Loads(VantorInterstitial), 5u);
  // Changed before the show, because the reload that follows the show is the one that has to fail.
  run.Set("ads.vantor.interstitial.fill", "fail");
  // A completed show reloads the placement; that load fails and is tried again after 1 s.
  std::vector<VantorShowCompletionState> outcomes;
  run.adapter->ShowVantorAd(VantorInterstitial, [&](VantorShowCompletionState s) { outcomes.push_back(s); });
  ASSERT_TRUE(run.RunUntil([&] { return !outcomes.empty(); }, 10));
  // Two more loads: the sixth is the reload after the show, the seventh its retry.
  ASSERT_TRUE(run.RunUntil([&] { return run.Loads(VantorInterstitial) == 7u; }, 5));
  auto loads = run.Vantor().CallsOf("load", VantorInterstitial);
  // Had the delay gone on growing from 8 s, this gap would be 16 s and the five-second wait above
  // would have run out.
  EXPECT_NEAR(loads[6].time - loads[5].time, 1.0 + 1.0 / 60, 2.0 / 60);
}

TEST(VantorAdsManager, OnlyTheFullScreenPlacementsAreReloadedOnFailure) {
  AdapterRun run;
  // Long enough for the first loads, sent at about 1 s, to be included in the count.
  run.loop.RunFor(2.5);
  std::size_t before = run.Vantor().CallsOf("load").size();
  // The failures are handed straight to the adapter, so its choice of placement is tested without
  // the network failing anything.
  run.adapter->OnVantorAdsFailedToLoad(VantorBanner, platform::VantorLoadError::NoFill, "x");
  run.adapter->OnVantorAdsFailedToLoad("Other_Android", platform::VantorLoadError::NoFill, "x");
  EXPECT_EQ(run.Vantor().CallsOf("load").size(), before);
  run.adapter->OnVantorAdsFailedToLoad(VantorRewarded, platform::VantorLoadError::NoFill, "x");
  run.loop.RunFor(1.1);
  // The count covers all placements, so a late retry of the banner or of the unknown placement
  // would show here too.
  EXPECT_EQ(run.Vantor().CallsOf("load").size(), before + 1);
}

TEST(VantorAdsManager, WithoutInitialisationNothingIsReady) {
  AdapterRun run(SettingList{{"ads.vantor.initialization", "fail"}});
  run.loop.RunFor(3.0);
  EXPECT_FALSE(run.Vantor().IsInitialized());
  EXPECT_GE(run.Loads(VantorInterstitial), 2u) << "the loads still go out, and fail, and go out again";
  std::vector<VantorShowCompletionState> outcomes;
  run.adapter->ShowVantorAd(VantorRewarded, [&](VantorShowCompletionState s) { outcomes.push_back(s); });
  // No frame has run since the request, so the outcome was reported inside the call.
  EXPECT_EQ(outcomes, (std::vector<VantorShowCompletionState>{VantorShowCompletionState::Completed}));
  EXPECT_FALSE(run.adapter->IsVideoAdReady(VantorRewarded));
}

TEST(VantorAdsManager, ABannerLoadFailureIsOneWarningAndNoRetry) {
  AdapterRun run(SettingList{{"ads.vantor.banner.fill", "fail"}});
  run.adapter->ShowBanner();
  // A full-screen placement would have been tried again within this time; the single banner load
  // below shows that the banner was not.
  run.loop.RunFor(5.0);
  auto warnings = run.log.Lines();
  // Lines of other levels are dropped, so the count below is of warnings from any source.
  std::erase_if(warnings, [](const engine::LogLine& l) { return l.level != engine::LogLevel::Warning; });
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].text, "->>>> OnLoadBannerFail reason : No fill for Banner_Android");
  EXPECT_EQ(run.Loads(VantorBanner), 1u);
  EXPECT_FALSE(run.Vantor().BannerVisible());
}

TEST(VantorAdsManager, HideKeepsTheBannerAndAShowLoadsItAnew) {
  AdapterRun run;
  run.adapter->ShowBanner();
  run.loop.RunFor(1.5);
  EXPECT_TRUE(run.Vantor().BannerVisible());
  EXPECT_EQ(run.Vantor().BannerPosition(), platform::VantorBannerPosition::BottomCenter);
  run.adapter->HideBanner();
  // Hiding takes effect in the call, without a frame.
  EXPECT_FALSE(run.Vantor().BannerVisible());
  EXPECT_EQ(run.Vantor().CallsOf("hide").at(0).values.at("destroy"), "false");
  run.adapter->ShowBanner();
  // The hidden banner was not destroyed, yet showing it again asks for a new load at once.
  EXPECT_EQ(run.Loads(VantorBanner), 2u);
  run.loop.RunFor(1.5);
  EXPECT_TRUE(run.Vantor().BannerVisible());
}

TEST(VantorAdsManager, AnAdapterThatIsGoneGetsNoMoreCalls) {
  AdapterRun run;
  run.adapter->ShowBanner();
  run.loop.RunFor(0.5);
  run.adapter.reset();  // its first loads and the banner load are still pending
  run.loop.RunFor(3.0);
  // The adapter went at 0.5 s, before its one-second wait ended, so that wait must end with it and
  // send nothing.
  EXPECT_TRUE(run.Vantor().CallsOf("load", VantorInterstitial).empty());
  // The banner load had already been asked for; its completion must not put up a banner for an
  // adapter that no longer exists.
  EXPECT_FALSE(run.Vantor().BannerVisible());
}

}  // namespace
