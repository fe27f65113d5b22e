// The ads manager against both ad network stand-ins, on the simulated clock.
#include <gtest/gtest.h>

#include <cmath>

#include "AdsTestRun.h"
#include "engine/ComponentRegistry.h"
#include "engine/Preferences.h"
#include "screens/ads/AdsComponents.h"
#include "support/FieldValues.h"
#include "support/TempDir.h"

namespace {

using adstest::ManagerRun;
using adstest::Seconds;
using adstest::SettingList;
using app::ShownBanner;

// Both AdMob full-screen units are switched off here because interstitial and rewarded fill are
// separate settings. A test that only wants to push rewarded requests to the second network must
// set the rewarded key alone, as vantorRewardedOnly does below. The AdMob banner has its own key
// and is not affected.
const SettingList AdmobNeverFills = {{"ads.admob.interstitial.fill", "never"}, {"ads.admob.rewarded.fill", "never"}};

// The first list is taken by value, so a shared constant such as AdmobNeverFills is extended in a
// copy and stays as it is for the next row. Keys are not deduplicated: a key present in both lists
// would appear twice. The calls below merge lists with different keys, and new rows should do the
// same.
SettingList Merge(SettingList a, const SettingList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Creates the manager through the registry by its string name, the way a layout would, instead of
// constructing it directly. That covers the registration and the field visitor together.
TEST(AdsComponents, TheManagerIsRegisteredWithItsLayoutFields) {
  engine::ComponentRegistry registry;
  app::RegisterAdsComponents(registry);
  auto component = registry.Create("AdsManager");
  ASSERT_NE(component, nullptr);
  testsupport::FieldValues visitor;
  component->VisitFields(visitor);
  // The vectors are compared element by element, so the order of the fields counts as well as
  // their names. Adding, renaming or moving a field in VisitFields has to be matched here.
  EXPECT_EQ(visitor.names, (std::vector<std::string>{"popupDelay", "admobAppKeys.AppId", "admobAppKeys.BannerId",
                                                     "admobAppKeys.InterstitialAdId", "admobAppKeys.RewardedAdId",
                                                     "admobAppKeys.NativeAdId", "vantorAdsId"}));
  // The cast is to a reference, so a component of another type throws std::bad_cast and fails the
  // test, where a pointer cast would give a null to dereference.
  auto& manager = dynamic_cast<app::AdsManager&>(*component);
  EXPECT_FLOAT_EQ(manager.PopupDelay(), 3.0f);
  // Only two of the seven fields are applied, one at the top level and one inside admobAppKeys,
  // which shows that dotted names reach the nested key model.
  testsupport::FieldValues::Apply(manager, {{"popupDelay", 5.0}, {"admobAppKeys.NativeAdId", "n"}});
  EXPECT_FLOAT_EQ(manager.PopupDelay(), 5.0f);
  EXPECT_FLOAT_EQ(manager.GetPopupDelay(), 5.0f);
  EXPECT_EQ(manager.AdmobConfigModel().NativeAdId, "n");
}

// ---- The 10-second gate

TEST(AdsManagerTimeGate, OpensAtExactlyTenSecondsAndLogsEveryCheck) {
  // The logged text has no trailing zeros (10.0 is expected as "10"), so the column is compared as
  // a string and also serves as the row's trace label.
  struct Row {
    double elapsed;
    const char* logged;
    bool open;
  };
  const Row rows[] = {{0.0, "0", false}, {9.99, "9.99", false}, {10.0, "10", true}, {12.5, "12.5", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.logged);
    // Each row gets its own run. The rows that open the gate put an ad on screen, which would
    // otherwise change what the next row finds.
    ManagerRun run;
    run.StartAndSettle();  // AdMob's interstitial is loaded
    int finished = 0;
    EXPECT_EQ(run.GateReading(run.startedAt, row.elapsed, [&] { ++finished; }), row.logged);
    // The callback tells the two outcomes apart without a frame passing: a closed gate runs it
    // inside the call (count 1), while an open gate leaves it waiting behind the ad (count 0).
    EXPECT_EQ(finished, row.open ? 0 : 1);
    run.Frames(1);
    EXPECT_EQ(run.ShowingNetwork(), row.open ? "admob" : "");
  }
}

// ---- Interstitial decisions

enum class Shown { None, AdMob, Vantor };

// Each row makes one request and follows it to the end: whether the continuation ran inside the
// call, which network took the screen, how often the continuation ran in total, and from which
// moment the gate counts afterwards. The gate is decided before the networks: at 9.99 s a ready ad
// on either one stays unused.
TEST(AdsManagerInterstitial, DecisionTable) {
  struct Row {
    const char* name;
    SettingList settings;
    double elapsed;
    Shown shown;
  };
  const SettingList vantorNeverFills = {{"ads.vantor.interstitial.fill", "never"},
                                        {"ads.vantor.rewarded.fill", "never"}};
  const Row rows[] = {
      {"AdMob loaded, gate open", {}, 10.0, Shown::AdMob},
      {"AdMob loaded, gate closed: no fallback", {}, 9.99, Shown::None},
      {"AdMob missing, gate open, second network ready", AdmobNeverFills, 10.0, Shown::Vantor},
      {"AdMob missing, gate open, second network not ready", Merge(AdmobNeverFills, vantorNeverFills), 10.0,
       Shown::None},
      {"AdMob missing, gate closed, second network ready", AdmobNeverFills, 9.99, Shown::None},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ManagerRun run(row.settings);
    run.StartAndSettle();
    // Settling takes simulated time of its own, so the wall clock is set to an exact distance from
    // start-up. Without this the 9.99 and 10.0 rows would depend on how long the settling lasted.
    run.SetWallClock(run.startedAt + Seconds(row.elapsed));
    int finished = 0;
    // The moment is recorded inside the continuation because the gate clock restarts there.
    // Reading the clock after RunUntil and the extra frames would give a later time and a wrong
    // origin for the last check.
    engine::WallClock::time_point finishedAt{};
    run.manager->ShowAdmobInterstitial([&] {
      ++finished;
      finishedAt = run.Now();
    });
    EXPECT_EQ(finished, row.shown == Shown::None ? 1 : 0) << "continuation at once only without an ad";
    run.Frames(1);
    const char* expected = row.shown == Shown::AdMob ? "admob" : row.shown == Shown::Vantor ? "vantor" : "";
    EXPECT_EQ(run.ShowingNetwork(), expected);
    ASSERT_TRUE(run.RunUntil([&] { return run.ShowingNetwork().empty(); }, 10));
    run.Frames(2);
    EXPECT_EQ(finished, 1) << "exactly once, after the ad";
    // A shown ad restarts the gate clock at its end; otherwise it still counts from start-up.
    auto origin = row.shown == Shown::None ? run.startedAt : finishedAt;
    // The reading identifies the origin. In a row with an ad the continuation runs no earlier than
    // 10 s after start-up, so a clock still counting from start-up would log at least 19.99 at
    // this moment instead of 9.99. Staying just under 10 also keeps the gate closed, so the probe
    // puts no further ad on screen.
    EXPECT_EQ(run.GateReading(origin, 9.99), "9.99");
  }
}

// For the second network the outcome of the show makes no difference: even "failed" runs the
// continuation once and restarts the gate clock. A failed AdMob show behaves differently and
// leaves the clock alone, see AFailedAdMobShowGoesOnAndLoadsANewAd.
TEST(AdsManagerInterstitial, SecondNetworkCompletionInAnyStateRunsTheContinuation) {
  for (const char* result : {"completed", "skipped", "failed"}) {
    SCOPED_TRACE(result);
    ManagerRun run(Merge(AdmobNeverFills, {{"ads.vantor.interstitial.showResult", result}}));
    run.StartAndSettle();
    run.SetWallClock(run.startedAt + Seconds(10.0));
    int finished = 0;
    engine::WallClock::time_point finishedAt{};
    run.manager->ShowAdmobInterstitial([&] {
      ++finished;
      finishedAt = run.Now();
    });
    // No frame has run since the request, so this also checks that the show call reaches the
    // second network inside ShowAdmobInterstitial.
    EXPECT_EQ(run.Vantor().CallsOf("show", adstest::VantorInterstitial).size(), 1u);
    ASSERT_TRUE(run.RunUntil([&] { return finished > 0; }, 10));
    run.Frames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(run.GateReading(finishedAt, 9.99), "9.99") << "the gate clock restarts";
  }
}

// There is one place for a pending interstitial continuation, and the newest request takes it. The
// first callback is dropped, not queued, so a caller must not count on its continuation if another
// request can arrive while the ad is up.
TEST(AdsManagerInterstitial, ALaterRequestDropsThePendingContinuation) {
  ManagerRun run;
  run.StartAndSettle();
  run.SetWallClock(run.startedAt + Seconds(10.0));
  int first = 0;
  int second = 0;
  run.manager->ShowAdmobInterstitial([&] { ++first; });
  run.Frames(1);
  ASSERT_EQ(run.ShowingNetwork(), "admob");
  // At this point the AdMob ad is in use and the gate is open. The request must neither count as
  // "no ad", which would run the second callback at once, nor fall through to the second network,
  // which the last line of the test checks.
  run.manager->ShowAdmobInterstitial([&] { ++second; });
  EXPECT_EQ(second, 0) << "the ad on screen still decides";
  ASSERT_TRUE(run.RunUntil([&] { return run.ShowingNetwork().empty(); }, 10));
  run.Frames(2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(run.Vantor().ShowingAd());
}

// An interstitial asked for while a full-screen ad shows (the gate open or not) shows nothing over
// it, and its continuation waits for that ad to close, then runs exactly once.
TEST(AdsManagerInterstitial, AskedForWhileAnAdShowsItWaitsForThatAdToClose) {
  // The rows vary what is on screen, on which network, and whether the gate is open at the second
  // request. The closed row matters because a closed gate normally runs the continuation at once,
  // and here it still has to wait.
  struct Row {
    const char* name;
    SettingList settings;
    bool rewardedOnScreen;  // else an interstitial
    double gateSeconds;     // wall-clock seconds after start-up at the second request
    const char* network;    // the network of the ad on screen
  };
  // Only AdMob's rewarded unit is switched off. Its interstitial stays loaded, so the second
  // request has an ad it could show and must still hold back.
  const SettingList vantorRewardedOnly = {{"ads.admob.rewarded.fill", "never"}};
  const Row rows[] = {
      {"AdMob rewarded, gate closed", {}, true, 2.0, "admob"},
      {"AdMob rewarded, gate open", {}, true, 10.0, "admob"},
      {"second network's interstitial, gate open", AdmobNeverFills, false, 10.0, "vantor"},
      {"second network's rewarded, AdMob interstitial ready", vantorRewardedOnly, true, 10.0, "vantor"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ManagerRun run(row.settings);
    run.StartAndSettle();
    // The gate is opened for the first request in all rows, since the row that starts with an
    // interstitial could not get its ad on screen otherwise. The row's own gate time is set only
    // once the ad is showing, which for the first row moves the wall clock back from 10 s to 2 s.
    run.SetWallClock(run.startedAt + Seconds(10.0));
    int first = 0;
    if (row.rewardedOnScreen) {
      run.manager->ShowRewardedAdsCombined([&] { ++first; }, [&] { ++first; });
    } else {
      run.manager->ShowAdmobInterstitial([&] { ++first; });
    }
    run.Frames(1);
    ASSERT_EQ(run.ShowingNetwork(), row.network);
    run.SetWallClock(run.startedAt + Seconds(row.gateSeconds));
    int second = 0;
    run.manager->ShowAdmobInterstitial([&] { ++second; });
    run.Frames(2);
    EXPECT_EQ(second, 0) << "nothing goes on under the ad";
    EXPECT_EQ(run.ShowingNetwork(), row.network) << "nothing is shown over it";
    ASSERT_TRUE(run.RunUntil([&] { return run.ShowingNetwork().empty(); }, 10));
    run.Frames(3);
    EXPECT_EQ(second, 1) << "after the ad, exactly once";
    EXPECT_TRUE(run.ShowingNetwork().empty()) << "no second ad follows";
    // Two more seconds at 60 frames per second, to catch a continuation that would run again some
    // time after the close.
    run.Frames(120);
    EXPECT_EQ(second, 1);
  }
}

// An AdMob show that fails counts as no ad: the user goes on at once, a fresh ad loads, and the
// next request takes the same road again instead of waiting for a close that never comes.
TEST(AdsManagerShowFailure, AFailedAdMobShowGoesOnAndLoadsANewAd) {
  // Both ad kinds share the steps. An interstitial has a single continuation, which counts under
  // results, while a rewarded request has separate result and failure callbacks, and a failed
  // AdMob show must reach the failure one.
  struct Row {
    const char* name;
    const char* setting;
    const char* unit;
    bool interstitial;
  };
  const Row rows[] = {
      {"interstitial: the continuation runs as not shown", "ads.admob.interstitial.showResult",
       adstest::InterstitialUnit, true},
      {"rewarded: the failure callback runs, not the result", "ads.admob.rewarded.showResult", adstest::RewardedUnit,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ManagerRun run(SettingList{{row.setting, "failed"}});
    run.StartAndSettle();
    // The second round shows that the first left nothing behind: if the manager still believed an
    // ad was on screen, this request would wait for its close and run into the time limit below.
    for (int attempt = 0; attempt < 2; ++attempt) {
      SCOPED_TRACE(attempt);
      // The requests come at 10 s and 15 s after start-up. The second passes the gate only because
      // the failed show did not restart the clock: counted from the first attempt, about 5 s would
      // have elapsed, the gate would be closed and the second show call would be missing from the
      // count below.
      run.SetWallClock(run.startedAt + Seconds(10.0 + 5.0 * attempt));
      int results = 0;
      int fails = 0;
      if (row.interstitial) {
        run.manager->ShowAdmobInterstitial([&] { ++results; });
      } else {
        run.manager->ShowRewardedAdsCombined([&] { ++results; }, [&] { ++fails; });
      }
      ASSERT_TRUE(run.RunUntil([&] { return results + fails > 0; }, 1)) << "the user is not left waiting";
      EXPECT_TRUE(run.ShowingNetwork().empty());
      EXPECT_EQ(results, row.interstitial ? 1 : 0);
      EXPECT_EQ(fails, row.interstitial ? 0 : 1);
      EXPECT_EQ(run.Admob().CallsOf("show", row.unit).size(), static_cast<std::size_t>(attempt + 1));
      // A new ad is asked for at once and is ready for the next request.
      run.loop.RunFor(2.0);
      // Start-up accounts for one load and each failed show adds one, while each failed show
      // destroys one ad. After the first attempt that makes 2 loads and 1 destroy, after the
      // second 3 and 2, so one ad object is left alive each time.
      EXPECT_EQ(run.Admob().CallsOf("load", row.unit).size(), static_cast<std::size_t>(attempt + 2));
      EXPECT_EQ(run.Admob().CallsOf("destroy", row.unit).size(), static_cast<std::size_t>(attempt + 1));
    }
    // Nothing was shown, so the gap clock still counts from start-up.
    if (row.interstitial) {
      // Had the second failure at about 15 s restarted the clock, this would read about 5.5. The
      // reading comes last because 20.5 s opens the gate.
      EXPECT_EQ(run.GateReading(run.startedAt, 20.5), "20.5");
    }
  }
}

TEST(AdsManagerInterstitial, AContinuationMayAskForTheNextInterstitial) {
  // The slot is emptied before its callback runs, so a request made from inside the callback
  // neither destroys the running callback nor has its own continuation wiped afterwards.
  ManagerRun run;
  // The wall clock is not moved forward, so the gate is still closed and both continuations run
  // inside their calls. That makes the nesting real: the second request is made while the first
  // callback is still on the stack.
  run.StartAndSettle();
  std::vector<std::string> ran;
  // The outer lambda holds its own copy of this pointer and reads through it after the nested
  // request. That read depends on the closure still being alive, which it would not be if the
  // nested request overwrote the callback while it ran.
  auto captured = std::make_shared<std::string>("first");
  run.manager->ShowAdmobInterstitial([&, captured] {
    run.manager->ShowAdmobInterstitial([&] { ran.push_back("second"); });
    ran.push_back(*captured);
  });
  run.Frames(1);
  // The inner request finishes before the outer callback reaches its own push_back, so "second"
  // comes first.
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "first"}));
}

TEST(AdsManagerInterstitial, ClosingAnAdMobInterstitialLoadsTheNextOne) {
  ManagerRun run;
  run.StartAndSettle();
  run.SetWallClock(run.startedAt + Seconds(10.0));
  // An empty continuation is allowed: the close must still lead to the reload although there is
  // nothing to call.
  run.manager->ShowAdmobInterstitial({});
  run.Frames(1);
  run.Admob().Close();  // the close button, before the "user" would close it
  run.Frames(1);
  auto loads = run.Admob().CallsOf("load", adstest::InterstitialUnit);
  // One load from start-up and one after the close. The shown ad is destroyed as well, because an
  // AdMob interstitial object serves for one show and is replaced, not reused.
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(run.Admob().CallsOf("destroy", adstest::InterstitialUnit).size(), 1u);
}

// A failed load is treated differently from a failed show: after a failed show a new AdMob ad is
// requested, after a failed load the manager stays with the second network. Three rounds make sure
// that no later request brings AdMob back.
TEST(AdsManagerInterstitial, AfterAnAdMobLoadFailureOnlyTheSecondNetworkServes) {
  ManagerRun run(SettingList{{"ads.admob.interstitial.fill", "fail"}});
  run.StartAndSettle();
  auto origin = run.startedAt;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    run.SetWallClock(origin + Seconds(10.0));
    int finished = 0;
    run.manager->ShowAdmobInterstitial([&] {
      ++finished;
      // Each ad restarts the gate clock at its end, so the next round has to count its 10 seconds
      // from here. Counting from start-up again would leave the gate closed in the second round.
      origin = run.Now();
    });
    run.Frames(1);
    EXPECT_EQ(run.ShowingNetwork(), "vantor");
    ASSERT_TRUE(run.RunUntil([&] { return finished == 1; }, 10));
    run.loop.RunFor(2.0);  // the second network reloads
  }
  EXPECT_EQ(run.Admob().CallsOf("load", adstest::InterstitialUnit).size(), 1u) << "never requested again";
}

// ---- Start-up preload (the loading screen's call)

// LoadAdmobInterstitial is called at the end of frame 1 (start-up). Phase one polls AdMob on
// frames 2, 8, ..., 182 (31 polls, 30 waits of 0.1 s); phase two starts a frame later and polls the
// second network on frames 183, 189, ..., 363.
constexpr std::uint64_t PhaseOneFirstPoll = 2;
constexpr std::uint64_t PhaseTwoFirstPoll = 183;
// The last poll is 30 waits of 6 frames after the first: 183 + 30 * 6 = 363, or 6.05 s at 60
// frames per second.
constexpr std::uint64_t PhaseTwoLastPoll = 363;

// Gives the first frame at or after a time, at 60 frames per second. The small subtraction absorbs
// rounding: a product a hair above 72 would otherwise be rounded up to 73 and could move the
// expected poll.
std::uint64_t FrameAt(double seconds) { return static_cast<std::uint64_t>(std::ceil(seconds * 60.0 - 1e-6)); }

// Rounds a frame up to the next poll, with polls every 6 frames; adding 5 before the integer
// division does the rounding. Frame 72 with a first poll at 2 gives (70 + 5) / 6 * 6 = 72, plus 2,
// so the poll on frame 74 is the one that sees the ad.
std::uint64_t FirstPollFrom(std::uint64_t frame, std::uint64_t firstPoll) {
  // The early return covers an ad that was ready before polling began, and it keeps the unsigned
  // subtraction below from wrapping around.
  if (frame <= firstPoll) return firstPoll;
  return firstPoll + (frame - firstPoll + 5) / 6 * 6;
}

// Exercises the first preload of a session, which waits for an ad but shows none. The rows differ
// in when, and on which network, an ad becomes ready, and the exact frame of the continuation
// shows which poll ended the wait.
TEST(AdsManagerStartup, PreloadEndsAtThePollThatFindsAnAdOrWhenBothWaitsRunOut) {
  struct Row {
    const char* name;
    SettingList settings;
    // The frame of the continuation, from what the networks were asked.
    std::function<std::uint64_t(ManagerRun&)> expectedFrame;
    // Both flags are true just for the rows where the second network ends the wait. There the gate
    // clock restarts although no ad was shown, and the continuation still sees the first-run flag
    // set. When AdMob ends the wait or nothing loads, the clock keeps counting from start-up and
    // the flag is already cleared when the continuation runs.
    bool gateRestarted;
    bool firstRunFlagDuringContinuation;
  };
  const SettingList vantorNever = {{"ads.vantor.interstitial.fill", "never"}, {"ads.vantor.rewarded.fill", "never"}};
  const Row rows[] = {
      {"AdMob ready 1.2 s into the wait: the next poll",
       Merge(vantorNever, {{"ads.admob.interstitial.loadSeconds", 1.15}}),
       [](ManagerRun& run) {
         // The load time is taken from the recorded call instead of being assumed. The check below
         // ties it to the row's name: a request at 0.05 s plus 1.15 s of loading is ready at 1.2
         // s, which is frame 72, so the wait ends at the poll on frame 74.
         double loadedAt = run.Admob().CallsOf("load", adstest::InterstitialUnit).at(0).time + 1.15;
         EXPECT_NEAR(loadedAt, 1.2, 1e-9);
         return FirstPollFrom(FrameAt(loadedAt), PhaseOneFirstPoll);
       },
       false, false},
      {"nothing ever loads: both phases run out (about 6 s)", Merge(AdmobNeverFills, vantorNever),
       [](ManagerRun&) { return PhaseTwoLastPoll; }, false, false},
      {"second network ready during phase two: the next poll",
       Merge(AdmobNeverFills, {{"ads.vantor.interstitial.loadSeconds", 3.0}, {"ads.vantor.rewarded.fill", "never"}}),
       [](ManagerRun& run) {
         double readyAt = run.Vantor().CallsOf("load", adstest::VantorInterstitial).at(0).time + 3.0;
         // Guards the row itself: if the ad were ready by phase two's first poll, this case would
         // silently become the same as the next one.
         EXPECT_GT(FrameAt(readyAt), PhaseTwoFirstPoll);
         return FirstPollFrom(FrameAt(readyAt), PhaseTwoFirstPoll);
       },
       true, true},
      {"second network ready during phase one: phase two's first poll", AdmobNeverFills,
       [](ManagerRun&) { return PhaseTwoFirstPoll; }, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ManagerRun run(row.settings);
    run.Start();
    // The waiting happens only while this flag is set. Without it the continuation would run
    // inside the call and the frame comparison would mean nothing.
    ASSERT_TRUE(run.appCore.IsFirstAdRun());
    std::uint64_t finishedFrame = 0;
    int finished = 0;
    bool flagDuring = false;
    engine::WallClock::time_point finishedAt{};
    run.manager->LoadAdmobInterstitial(false, [&] {
      ++finished;
      finishedFrame = run.Frame();
      finishedAt = run.Now();
      flagDuring = run.appCore.IsFirstAdRun();
    });
    ASSERT_TRUE(run.RunUntil([&] { return finished > 0; }, 10));
    run.Frames(120);
    EXPECT_EQ(finished, 1);
    // The expectation is worked out only now because some rows derive it from the load calls
    // recorded during the run.
    EXPECT_EQ(finishedFrame, row.expectedFrame(run));
    EXPECT_EQ(flagDuring, row.firstRunFlagDuringContinuation);
    EXPECT_FALSE(run.appCore.IsFirstAdRun());
    EXPECT_EQ(run.Admob().CallsOf("show").size() + run.Vantor().CallsOf("show").size(), 0u) << "nothing shown";
    EXPECT_EQ(run.GateReading(row.gateRestarted ? finishedAt : run.startedAt, 9.99), "9.99");
  }
}

TEST(AdsManagerStartup, OnceTheFirstPreloadIsOverTheContinuationRunsAtOnce) {
  ManagerRun run;
  run.Start();
  int finished = 0;
  run.manager->LoadAdmobInterstitial(false, [&] { ++finished; });
  ASSERT_TRUE(run.RunUntil([&] { return finished == 1; }, 10));
  // Neither value of the first argument brings the wait back once the first preload has ended. The
  // count is checked before a frame passes, so the caller gets its answer during the call.
  for (bool withShow : {false, true}) {
    int again = 0;
    run.manager->LoadAdmobInterstitial(withShow, [&] { ++again; });
    EXPECT_EQ(again, 1) << "inside the call";
  }
  run.Frames(30);
  EXPECT_EQ(finished, 1);
}

// ---- Rewarded ads

TEST(AdsManagerRewarded, OutcomeTable) {
  // The columns hold the final count of each callback. An AdMob ad closed before the reward runs
  // neither, so the popup stays where it is. On the second network a skipped ad goes to the
  // failure callback, while a failed show goes to the result callback.
  struct Row {
    const char* name;
    SettingList settings;
    int results;
    int fails;
    bool atOnce;  // answered inside the call, without an ad
    // The watch-ad popup passes one callback for both: does the install screen open?
    bool popupGoesOn;
  };
  const SettingList vantorNever = {{"ads.vantor.interstitial.fill", "never"}, {"ads.vantor.rewarded.fill", "never"}};
  const Row rows[] = {
      {"AdMob ready, reward granted", {}, 1, 0, false, true},
      {"AdMob ready, closed before the reward", {{"ads.admob.rewarded.earnReward", false}}, 0, 0, false, false},
      {"AdMob not ready, second network completed", AdmobNeverFills, 1, 0, false, true},
      {"AdMob not ready, second network skipped",
       Merge(AdmobNeverFills, {{"ads.vantor.rewarded.showResult", "skipped"}}), 0, 1, false, true},
      {"AdMob not ready, second network failed to show",
       Merge(AdmobNeverFills, {{"ads.vantor.rewarded.showResult", "failed"}}), 1, 0, false, true},
      {"nothing ready anywhere", Merge(AdmobNeverFills, vantorNever), 0, 1, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ManagerRun run(row.settings);
    run.StartAndSettle();
    int results = 0;
    int fails = 0;
    run.manager->ShowRewardedAdsCombined([&] { ++results; }, [&] { ++fails; });
    EXPECT_EQ(results + fails, row.atOnce ? 1 : 0);
    run.Frames(1);
    // The row with nothing ready has already been answered and has no ad on screen, so the check
    // applies only where an ad is up.
    if (!run.ShowingNetwork().empty()) {
      EXPECT_EQ(results + fails, 0) << "nothing runs while the ad is on screen";
    }
    ASSERT_TRUE(run.RunUntil([&] { return run.ShowingNetwork().empty(); }, 10));
    run.Frames(3);
    EXPECT_EQ(results, row.results);
    EXPECT_EQ(fails, row.fails);
    // The popup hands in the same function twice, so for it any callback at all means going on.
    // The sum of both counts stands for that.
    EXPECT_EQ(results + fails > 0, row.popupGoesOn);
    EXPECT_EQ(run.log.Count("CTD: "), 0u) << "rewarded ads do not consult the gate";
  }
}

TEST(AdsManagerRewarded, NotHeldBackByTheGateButASuccessRestartsIt) {
  ManagerRun run;
  run.StartAndSettle();
  // Seconds after start-up: an interstitial would be refused, a rewarded ad is not.
  run.SetWallClock(run.startedAt + Seconds(2.0));
  engine::WallClock::time_point rewardedAt{};
  int results = 0;
  run.manager->ShowRewardedAdsCombined([&] {
    ++results;
    rewardedAt = run.Now();
  });
  run.Frames(1);
  EXPECT_EQ(run.ShowingNetwork(), "admob");
  ASSERT_TRUE(run.RunUntil([&] { return results == 1; }, 10));
  // The reward comes at least 2 s after start-up, so a clock that had not restarted would log
  // 11.99 or more here.
  EXPECT_EQ(run.GateReading(rewardedAt, 9.99), "9.99");
}

TEST(AdsManagerRewarded, TheResultFollowsTheAdClosingAndANewAdLoads) {
  ManagerRun run;
  run.StartAndSettle();
  int results = 0;
  run.manager->ShowRewardedAdsCombined([&] { ++results; });
  run.Frames(1);
  ASSERT_EQ(run.ShowingNetwork(), "admob");
  // The ad is still up after these 2.5 s and has to close within the 2 s that follow. A result
  // delivered as soon as the ad was shown, or while it was playing, would fail the check below.
  run.loop.RunFor(2.5);
  EXPECT_EQ(results, 0) << "still on screen";
  ASSERT_TRUE(run.RunUntil([&] { return results == 1; }, 2));
  EXPECT_TRUE(run.ShowingNetwork().empty());
  run.Frames(2);
  EXPECT_EQ(run.Admob().CallsOf("load", adstest::RewardedUnit).size(), 2u);
  EXPECT_EQ(run.Admob().CallsOf("destroy", adstest::RewardedUnit).size(), 1u);
}

// Closing early runs neither callback, and the failure callback stays stored instead of being
// cleared. A later request that brings no failure callback of its own can therefore run the old
// one, which callers must allow for.
TEST(AdsManagerRewarded, AnEarlyCloseKeepsTheFailureCallbackForTheNextRequest) {
  // The second network is switched off so that the follow-up request finds no ad anywhere and has
  // to take the failure road.
  ManagerRun run({{"ads.admob.rewarded.earnReward", false},
                  {"ads.vantor.rewarded.fill", "never"},
                  {"ads.vantor.interstitial.fill", "never"}});
  run.StartAndSettle();
  int firstFail = 0;
  run.manager->ShowRewardedAdsCombined({}, [&] { ++firstFail; });
  ASSERT_TRUE(run.RunUntil([&] { return run.ShowingNetwork().empty(); }, 10));
  EXPECT_EQ(firstFail, 0);
  // Straight after, the next AdMob ad is not loaded yet and the second network has none:
  // a request without its own failure callback consumes the stored one.
  run.Frames(2);
  // The two frames before this are too short for the replacement AdMob ad to load. The stored
  // callback is expected inside this call, as no frame runs before the check.
  run.manager->ShowRewardedAdsCombined({});
  EXPECT_EQ(firstFail, 1);
}

TEST(AdsManagerRewarded, AfterAnAdMobLoadFailureTheSecondNetworkServes) {
  ManagerRun run(SettingList{{"ads.admob.rewarded.fill", "fail"}});
  run.StartAndSettle();
  int results = 0;
  run.manager->ShowRewardedAdsCombined([&] { ++results; });
  run.Frames(1);
  EXPECT_EQ(run.ShowingNetwork(), "vantor");
  ASSERT_TRUE(run.RunUntil([&] { return results == 1; }, 10));
}

// ---- Banner

TEST(AdsManagerBanner, StateMachine) {
  using Step = std::function<void(ManagerRun&)>;
  // The show and hide steps call the manager without letting a frame pass. This matters for the
  // row that hides before the request goes out: the request leaves on a later frame, so a hide in
  // between cancels it.
  Step show = [](ManagerRun& run) { run.manager->ShowBannerAd(); };
  Step hide = [](ManagerRun& run) { run.manager->HideBannerAd(); };
  Step frame = [](ManagerRun& run) { run.Frames(1); };
  // Long enough for a banner request to go out and be answered, whereas the single-frame step only
  // lets it go out. Rows choose between the two to catch the banner while loading or after.
  Step load = [](ManagerRun& run) { run.loop.RunFor(1.5); };
  Step click = [](ManagerRun& run) {
    run.Admob().ClickBanner();
    run.Frames(1);
  };
  // The manager's state and what AdMob displays are checked separately because they can differ:
  // after a closed event the state is None while the view is still visible. The destroyed count
  // shows that such a view, like one whose load failed, is kept until the next show replaces it.
  // Hiding a banner that is still loading destroys it at once.
  struct Row {
    const char* name;
    SettingList settings;
    std::vector<Step> steps;
    ShownBanner state;
    bool visible;
    std::size_t requests;
    std::size_t destroyed;
  };
  const Row rows[] = {
      {"show: in flight, still None", {}, {show, frame}, ShownBanner::None, false, 1, 0},
      {"show, loaded: AdMob and visible", {}, {show, load}, ShownBanner::AdMob, true, 1, 0},
      {"show, failed: None", {{"ads.admob.banner.fill", "fail"}}, {show, load}, ShownBanner::None, false, 1, 0},
      {"failed, then show: requested again",
       {{"ads.admob.banner.fill", "fail"}},
       {show, load, show, frame},
       ShownBanner::None,
       false,
       2,
       1},
      {"hide while loading: destroyed, never displayed", {}, {show, frame, hide, load}, ShownBanner::None, false, 1, 1},
      {"hide while loading, then show: requested again",
       {},
       {show, frame, hide, load, show, load},
       ShownBanner::AdMob,
       true,
       2,
       1},
      {"two shows before it loads: first view destroyed, second request",
       {},
       {show, frame, show, load},
       ShownBanner::AdMob,
       true,
       2,
       1},
      {"visible, show again: no change", {}, {show, load, show, frame}, ShownBanner::AdMob, true, 1, 0},
      {"visible, hide: still loaded, hidden", {}, {show, load, hide, frame}, ShownBanner::AdMob, false, 1, 0},
      {"hidden, show: visible again without a request",
       {},
       {show, load, hide, show, frame},
       ShownBanner::AdMob,
       true,
       1,
       0},
      {"closed event: None", {}, {show, load, click}, ShownBanner::None, true, 1, 0},
      {"closed, then show: a new request", {}, {show, load, click, show, load}, ShownBanner::AdMob, true, 2, 1},
      {"show then hide before the request goes out: nothing requested",
       {},
       {show, hide, load},
       ShownBanner::None,
       false,
       0,
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ManagerRun run(row.settings);
    // Start without settling is enough here: the banner steps advance time themselves, and banners
    // are not preloaded.
    run.Start();
    for (const Step& step : row.steps) step(run);
    EXPECT_EQ(run.manager->CurrentBanner(), row.state);
    EXPECT_EQ(run.Admob().BannerVisible(), row.visible);
    EXPECT_EQ(run.Admob().CallsOf("load", adstest::BannerUnit).size(), row.requests);
    EXPECT_EQ(run.Admob().CallsOf("destroy", adstest::BannerUnit).size(), row.destroyed);
  }
}

TEST(AdsManagerBanner, TheSecondNetworkBannerIsUsedOnlyWhenSetSo) {
  ManagerRun run;
  run.Start();
  // ShowBannerAd and HideBannerAd follow the current banner state when they pick a network.
  // Setting the state by hand is what directs both calls to the second network, and the last check
  // confirms that no AdMob banner is requested along the way.
  run.manager->SetCurrentBanner(ShownBanner::VantorAds);
  run.manager->ShowBannerAd();
  run.loop.RunFor(1.5);
  EXPECT_TRUE(run.Vantor().BannerVisible());
  EXPECT_FALSE(run.Admob().BannerVisible());
  run.manager->HideBannerAd();
  EXPECT_FALSE(run.Vantor().BannerVisible());
  EXPECT_TRUE(run.Admob().CallsOf("load", adstest::BannerUnit).empty());
}

TEST(AdsManagerBanner, RequestsAreStandardSizeAtTheBottom) {
  ManagerRun run;
  run.Start();
  run.manager->ShowBannerAd();
  run.loop.RunFor(1.5);
  auto banner = run.Admob().VisibleBanner();
  // A fatal check, because the next lines read through the pointer.
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->Size(), platform::AdMobBannerSize::Standard);
  EXPECT_EQ(banner->Position(), platform::AdMobPosition::Bottom);
}

// ---- Start-up and consent

TEST(AdsManagerStartup, InitialisesBothNetworksAndPreloads) {
  ManagerRun run;
  EXPECT_FALSE(run.manager->IsAdmobReady());
  run.StartAndSettle();
  EXPECT_TRUE(run.manager->IsAdmobReady());
  EXPECT_EQ(run.Admob().CallsOf("initialize").size(), 1u);
  auto vantorInit = run.Vantor().CallsOf("initialize");
  ASSERT_EQ(vantorInit.size(), 1u);
  EXPECT_EQ(vantorInit[0].unit, adstest::GameId);
  // Recorded call values are strings, so the flag is compared with "false" and not with a bool.
  EXPECT_EQ(vantorInit[0].values.at("testMode"), "false");
  EXPECT_EQ(run.Admob().CallsOf("load", adstest::InterstitialUnit).size(), 1u);
  EXPECT_EQ(run.Admob().CallsOf("load", adstest::RewardedUnit).size(), 1u);
}

TEST(AdsManagerConsent, StoredChoicesDecideTheRequestsAndTheConsentScreen) {
  // A stored value: absent (null), a string, or an integer (the wrong type for these keys).
  using Stored = nlohmann::json;
  // Consent is needed as long as either key is absent; the content does not matter, so even a
  // value of the wrong type counts as a choice made. What is sent is stricter: only the exact
  // string "0" sends "0" to AdMob and only the exact string "true" sends "true" to the second
  // network. Anything else, such as "no", "True" or an integer, falls back to "1" and "false".
  struct Row {
    const char* name;
    Stored admobNpa;
    Stored vantorConsent;
    bool needConsent;
    const char* npaSent;
    const char* consentSent;
  };
  const Row rows[] = {
      {"fresh install", nullptr, nullptr, true, "1", "false"},
      {"only the AdMob choice", "0", nullptr, true, "0", "false"},
      {"only the second network's choice", nullptr, "true", true, "1", "true"},
      {"both, personalised", "0", "true", false, "0", "true"},
      {"both, non-personalised", "1", "false", false, "1", "false"},
      {"non-canonical values", "no", "True", false, "1", "false"},
      {"values of the wrong type", 0, 1, false, "1", "false"},
  };
  // A null value matches neither branch, so nothing is written and the key stays absent. Writing
  // an empty string instead would already count as a stored choice in a presence check and would
  // spoil the fresh-install row.
  auto store = [](engine::Preferences& prefs, const char* key, const Stored& value) {
    if (value.is_string()) prefs.SetString(key, value.get<std::string>());
    if (value.is_number()) prefs.SetInt(key, value.get<int>());
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ManagerRun run;
    // The choices have to be stored before start-up, because the preloads and the second network's
    // metadata are sent there and carry what is stored at that moment.
    store(run.loop.Prefs(), "IsAdmobNpa", row.admobNpa);
    store(run.loop.Prefs(), "IsVantorAdsConsent", row.vantorConsent);
    EXPECT_EQ(run.manager->NeedShowConsent(), row.needConsent);
    run.StartAndSettle();
    run.manager->ShowBannerAd();
    run.Frames(1);
    for (const char* unit : {adstest::BannerUnit, adstest::InterstitialUnit, adstest::RewardedUnit}) {
      auto loads = run.Admob().CallsOf("load", unit);
      ASSERT_EQ(loads.size(), 1u) << unit;
      // The whole map is compared, so an extra value attached to a request would fail as well as a
      // wrong one.
      EXPECT_EQ(loads[0].values, (std::map<std::string, std::string>{{"npa", row.npaSent}})) << unit;
    }
    auto metadata = run.Vantor().CallsOf("metadata");
    ASSERT_EQ(metadata.size(), 2u);
    EXPECT_EQ(metadata[0].unit, "gdpr");
    EXPECT_EQ(metadata[1].unit, "privacy");
    for (const auto& call : metadata) {
      EXPECT_EQ(call.values, (std::map<std::string, std::string>{{"consent", row.consentSent}}));
    }
  }
}

TEST(AdsManagerConsent, ChoicesAreSavedAtOnceAndApplyToLaterRequests) {
  // Declared before the run so that it is destroyed after it: the directory must exist as long as
  // the run's preferences use the file in it.
  testsupport::TempDir dir;
  auto file = dir / "prefs.json";
  {
    ManagerRun run;
    // The file-backed store goes in before start-up, so the setters below write to this file.
    run.loop.SetPreferences(std::make_unique<engine::Preferences>(file));
    run.StartAndSettle();
    run.manager->SetIsPersonalizeAdmobAds(true);
    run.manager->SetIsPersonalizeVantorAds(true);
    // The second change to the same choice shows that the later value wins both in the metadata
    // and on disk.
    run.manager->SetIsPersonalizeVantorAds(false);
    EXPECT_FALSE(run.manager->NeedShowConsent());
    // The next requests carry the new choice; the ads loaded before keep theirs.
    run.manager->ShowBannerAd();
    run.Frames(1);
    // The stored value is the inverse of the argument: personalised ads (true) are saved and sent
    // as "0", non-personalised as "1". The interstitial was loaded before the choice and keeps the
    // "1" used when nothing is stored.
    EXPECT_EQ(run.Admob().CallsOf("load", adstest::BannerUnit).at(0).values.at("npa"), "0");
    EXPECT_EQ(run.Admob().CallsOf("load", adstest::InterstitialUnit).at(0).values.at("npa"), "1");
    auto metadata = run.Vantor().CallsOf("metadata");
    // Two records at start-up plus two for each of the two second-network changes make 6. The
    // AdMob choice adds none. Indexes 2 and 3 belong to the change to true, 4 and 5 to the change
    // back to false.
    ASSERT_EQ(metadata.size(), 6u) << "start-up, then each change sends both records";
    EXPECT_EQ(metadata[2].values.at("consent"), "true");
    EXPECT_EQ(metadata[3].values.at("consent"), "true");
    EXPECT_EQ(metadata[5].unit, "privacy");
    EXPECT_EQ(metadata[5].values.at("consent"), "false");
    // Saved at once: another store reads the choices from disk while the run goes on.
    engine::Preferences reread(file);
    EXPECT_EQ(reread.GetString("IsAdmobNpa"), "0");
    EXPECT_EQ(reread.GetString("IsVantorAdsConsent"), "false");
  }
}

TEST(AdsManagerConsent, OnlyOneChoiceMadeStillNeedsConsent) {
  ManagerRun run;
  run.Start();
  // Refusing is a choice too: it stores "1", and the consent screen is then still needed only
  // because the second network's key is absent.
  run.manager->SetIsPersonalizeAdmobAds(false);
  EXPECT_TRUE(run.manager->NeedShowConsent());
  EXPECT_EQ(run.loop.Prefs().GetString("IsAdmobNpa"), "1");
  run.manager->SetIsPersonalizeVantorAds(true);
  EXPECT_FALSE(run.manager->NeedShowConsent());
}

}  // namespace
