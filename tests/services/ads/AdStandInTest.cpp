// The two ad SDK stand-ins on their own: behaviour from settings, events on the main loop, the
// record of requests, and the visible state the host draws.
#include <gtest/gtest.h>

#include "AdsTestRun.h"
#include "engine/Settings.h"

namespace {

using adstest::AdsRun;
using adstest::SettingList;
using platform::AdBehaviour;
using platform::AdFill;
using platform::AdFormat;
using platform::AdShowResult;

TEST(AdStandIn, BehaviourFromSettings) {
  struct Row {
    const char* name;
    SettingList settings;
    AdFormat format;
    AdBehaviour expected;
    bool warns;
  };
  // An expected value of {} is a default AdBehaviour. In the second row the rewarded fill is set
  // too, but the interstitial format is read, so that key has no effect. Zero seconds is accepted
  // there, while -2 in the last row counts as unreadable and falls back to the default of 1 s.
  const Row rows[] = {
      {"defaults: fill after 1 s, close after 3 s, reward earned", {}, AdFormat::Rewarded, {}, false},
      {"per network and format",
       {{"ads.admob.interstitial.fill", "fail"},
        {"ads.admob.interstitial.loadSeconds", 0.25},
        {"ads.admob.interstitial.userCloseSeconds", 0},
        {"ads.admob.interstitial.showResult", "skipped"},
        {"ads.admob.rewarded.fill", "never"}},
       AdFormat::Interstitial,
       {AdFill::Fail, 0.25, 0.0, AdShowResult::Skipped, true},
       false},
      {"reward flag as text",
       {{"ads.admob.rewarded.earnReward", "false"}},
       AdFormat::Rewarded,
       {AdFill::Always, 1.0, 3.0, AdShowResult::Completed, false},
       false},
      {"unreadable values fall back with a warning",
       {{"ads.admob.banner.fill", "sometimes"},
        {"ads.admob.banner.loadSeconds", -2},
        {"ads.admob.banner.userCloseSeconds", "soon"},
        {"ads.admob.banner.earnReward", "maybe"}},
       AdFormat::Banner,
       {},
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AdsRun run(row.settings);
    // Keys are built as ads, network, format and setting, for example ads.admob.banner.fill, so
    // the same settings give different behaviour for each network and format.
    AdBehaviour got = AdBehaviour::FromSettings(run.loop.Config(), "admob", row.format);
    EXPECT_EQ(got.fill, row.expected.fill);
    EXPECT_DOUBLE_EQ(got.loadSeconds, row.expected.loadSeconds);
    EXPECT_DOUBLE_EQ(got.userCloseSeconds, row.expected.userCloseSeconds);
    EXPECT_EQ(got.showResult, row.expected.showResult);
    EXPECT_EQ(got.earnReward, row.expected.earnReward);
    // The check works both ways: readable settings must leave no such warning in the log.
    EXPECT_EQ(run.log.Contains(engine::LogLevel::Warning, "Ad stand-in setting ads.admob."), row.warns);
    // The other network's keys are its own.
    AdBehaviour vantor = AdBehaviour::FromSettings(run.loop.Config(), "vantor", row.format);
    EXPECT_EQ(vantor.fill, AdFill::Always);
  }
}

// Collects an AdMob object's events in order.
struct EventLog {
  // The list is shared with the listeners, which hold their own copies of the pointer. It
  // therefore stays valid if this log is destroyed before the ad it was attached to.
  std::shared_ptr<std::vector<std::string>> events = std::make_shared<std::vector<std::string>>();
  // One function serves banners, interstitials and rewarded ads. An event that the ad's type does
  // not have is left out at compile time, so the ad has to be passed as its concrete type and not
  // through a base.
  template <class Ad>
  void Attach(Ad& ad) {
    // The listeners capture this local copy and not the EventLog itself, so they do not depend on
    // its address.
    auto e = events;
    ad.loadedEvent.AddListener([e] { e->push_back("loaded"); });
    ad.failedToLoadEvent.AddListener([e](const std::string& m) { e->push_back("failedToLoad: " + m); });
    if constexpr (requires { ad.closedEvent; }) ad.closedEvent.AddListener([e] { e->push_back("closed"); });
    if constexpr (requires { ad.failedToShowEvent; }) {
      // The message is dropped, so expected lists need only the event's name.
      ad.failedToShowEvent.AddListener([e](const std::string&) { e->push_back("failedToShow"); });
    }
    if constexpr (requires { ad.rewardEarnedEvent; }) {
      ad.rewardEarnedEvent.AddListener([e] { e->push_back("rewardEarned"); });
    }
  }
  const std::vector<std::string>& operator*() const { return *events; }
};

TEST(AdMobStandIn, LoadOutcomesArriveInALaterUpdate) {
  struct Row {
    const char* fill;
    std::vector<std::string> events;
    bool loaded;
  };
  const Row rows[] = {{"always", {"loaded"}, true}, {"fail", {"failedToLoad: No fill"}, false}, {"never", {}, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fill);
    // The delay is 0 on purpose: even an ad that is ready immediately must report in a later
    // update, not inside Load.
    AdsRun run({{"ads.admob.interstitial.fill", row.fill}, {"ads.admob.interstitial.loadSeconds", 0}});
    auto ad = run.Admob().CreateInterstitial("unit");
    EventLog log;
    log.Attach(*ad);
    ad->Load(platform::AdMobRequest{}.AddExtra("npa", "1"));
    EXPECT_TRUE((*log).empty()) << "never inside the call";
    EXPECT_FALSE(ad->IsLoaded());
    run.Frames(1);
    EXPECT_EQ(*log, row.events);
    // The further five seconds show that no outcome is reported twice and that "never" stays
    // silent.
    run.loop.RunFor(5);
    EXPECT_EQ(*log, row.events);
    EXPECT_EQ(ad->IsLoaded(), row.loaded);
    // One Load call leaves one record, with the request's extras as its values.
    auto loads = run.Admob().CallsOf("load", "unit");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].values, (std::map<std::string, std::string>{{"npa", "1"}}));
  }
}

TEST(AdMobStandIn, ADestroyedAdRaisesNothing) {
  AdsRun run;
  auto ad = run.Admob().CreateRewarded("unit");
  EventLog log;
  log.Attach(*ad);
  ad->Load({});
  // Loading takes 1 s by default, so the ad is destroyed halfway. The 2 s that follow pass the
  // moment when it would have reported.
  run.loop.RunFor(0.5);
  ad->Destroy();
  run.loop.RunFor(2);
  EXPECT_TRUE((*log).empty());
  EXPECT_FALSE(ad->IsLoaded());
  // Calls on a destroyed ad are not recorded either: the load count stays at the one made before
  // Destroy, and no show appears.
  ad->Load({});
  ad->Show();
  EXPECT_EQ(run.Admob().CallsOf("load").size(), 1u);
  EXPECT_TRUE(run.Admob().CallsOf("show").empty());
}

TEST(AdMobStandIn, FullScreenOutcomes) {
  struct Row {
    const char* name;
    AdFormat format;
    SettingList settings;
    bool loadFirst;
    std::vector<std::string> afterShow;
  };
  // The last expected event also selects the path below: "closed" means the ad must reach the
  // screen, "failedToShow" that it must not. Skipping and closing early both end in "closed"
  // without a reward.
  const Row rows[] = {
      {"interstitial watched", AdFormat::Interstitial, {}, true, {"closed"}},
      {"interstitial skipped",
       AdFormat::Interstitial,
       {{"ads.admob.interstitial.showResult", "skipped"}},
       true,
       {"closed"}},
      {"interstitial fails to show",
       AdFormat::Interstitial,
       {{"ads.admob.interstitial.showResult", "failed"}},
       true,
       {"failedToShow"}},
      {"not loaded", AdFormat::Interstitial, {}, false, {"failedToShow"}},
      {"rewarded watched", AdFormat::Rewarded, {}, true, {"rewardEarned", "closed"}},
      {"rewarded closed early", AdFormat::Rewarded, {{"ads.admob.rewarded.earnReward", false}}, true, {"closed"}},
      {"rewarded skipped", AdFormat::Rewarded, {{"ads.admob.rewarded.showResult", "skipped"}}, true, {"closed"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AdsRun run(row.settings);
    // Both kinds are driven through this base pointer after the branches below. The log is
    // attached inside them, where the concrete type with its extra events is still known.
    std::shared_ptr<platform::AdMobFullScreenAd> ad;
    EventLog log;
    if (row.format == AdFormat::Rewarded) {
      auto rewarded = run.Admob().CreateRewarded("unit");
      log.Attach(*rewarded);
      ad = rewarded;
    } else {
      auto interstitial = run.Admob().CreateInterstitial("unit");
      log.Attach(*interstitial);
      ad = interstitial;
    }
    if (row.loadFirst) {
      ad->Load({});
      // Longer than the default load time of 1 s, so the ad is ready when Show is called.
      run.loop.RunFor(1.5);
    }
    // Removes the "loaded" event, leaving only what Show causes.
    log.events->clear();
    ad->Show();
    run.Frames(1);
    if (row.afterShow.back() == "closed") {
      ASSERT_NE(run.Admob().ShowingAd(), nullptr);
      EXPECT_EQ(run.Admob().ShowingAd()->format, row.format);
      EXPECT_TRUE(ad->IsLoaded()) << "counts as loaded while on screen";
      // Nothing is reported while the ad is on screen, so the reward also comes at its end and not
      // at its start.
      EXPECT_TRUE((*log).empty());
      // The default closing time is 3 s, and one frame has already passed since Show.
      run.loop.RunFor(3.0);
    }
    EXPECT_EQ(run.Admob().ShowingAd(), nullptr);
    EXPECT_EQ(*log, row.afterShow);
    // One load serves for one show, and a failed attempt uses it up as well.
    EXPECT_FALSE(ad->IsLoaded()) << "used up";
  }
}

TEST(AdMobStandIn, AnAdWaitingForATapStaysUntilItsCloseButton) {
  // A closing time of 0 means that the ad waits for its close button; 3 s means that it closes by
  // itself.
  for (double closeSeconds : {0.0, 3.0}) {
    SCOPED_TRACE(closeSeconds);
    AdsRun run({{"ads.admob.interstitial.userCloseSeconds", closeSeconds}});
    auto ad = run.Admob().CreateInterstitial("unit");
    ad->Load({});
    run.loop.RunFor(1.5);
    ad->Show();
    run.loop.RunFor(1.0);
    ASSERT_NE(run.Admob().ShowingAd(), nullptr);
    // With 3 s set, 1 s has passed and 2 s remain; the tolerance allows for whole frames. An ad
    // that waits for a tap reports 0, so zero seconds left does not mean that it is about to
    // close.
    EXPECT_NEAR(run.Admob().SecondsLeft(), closeSeconds > 0 ? 2.0 : 0.0, 0.02);
    run.loop.RunFor(10.0);
    EXPECT_EQ(run.Admob().ShowingAd() == nullptr, closeSeconds > 0);
    // Closes the waiting ad at once, without another frame. In the 3 s case the ad has already
    // gone, and the call must change nothing.
    run.Admob().Close();
    EXPECT_EQ(run.Admob().ShowingAd(), nullptr);
  }
}

TEST(AdMobStandIn, TheExecutorRunsEachActionInTheNextUpdate) {
  AdsRun run;
  std::vector<std::string> ran;
  run.Frames(1);
  run.Admob().RunOnMainLoop([&] {
    ran.push_back("first");
    // An action posted by a running action must wait for the following update. If it joined the
    // current pass, an action that kept posting itself would hold up the frame.
    run.Admob().RunOnMainLoop([&] { ran.push_back("posted while running"); });
  });
  EXPECT_TRUE(ran.empty());
  run.Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  run.Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted while running"}));
}

TEST(AdMobStandIn, TheBannerIsVisibleOnceLoadedUnlessHidden) {
  AdsRun run;
  auto banner = run.Admob().CreateBanner("unit", platform::AdMobBannerSize::Standard, platform::AdMobPosition::Bottom);
  EventLog log;
  log.Attach(*banner);
  banner->Load({});
  EXPECT_FALSE(run.Admob().BannerVisible());
  run.loop.RunFor(1.5);
  EXPECT_TRUE(run.Admob().BannerVisible());
  // Hiding keeps the banner loaded, which is why Show below brings it back without a second Load.
  banner->Hide();
  EXPECT_FALSE(run.Admob().BannerVisible());
  run.Admob().ClickBanner();  // nothing to tap
  banner->Show();
  run.Admob().ClickBanner();
  run.Frames(1);
  // There is one "closed" for two taps: the tap on the hidden banner raised nothing, and the tap
  // on the visible one is reported as "closed".
  EXPECT_EQ(*log, (std::vector<std::string>{"loaded", "closed"}));
  banner->Destroy();
  EXPECT_FALSE(run.Admob().BannerVisible());
}

// Records every listener call of the Vantor stand-in.
struct VantorListener : platform::VantorInitializationListener,
                        platform::VantorLoadListener,
                        platform::VantorShowListener {
  // Each call becomes one line with its placement and, where there is one, the numeric code, so a
  // whole run can be compared with one list. Error messages are left out.
  std::vector<std::string> calls;
  void OnInitializationComplete() override { calls.push_back("initialized"); }
  void OnInitializationFailed(platform::VantorInitializationError, const std::string&) override {
    calls.push_back("initialization failed");
  }
  void OnVantorAdsAdLoaded(const std::string& p) override { calls.push_back("loaded " + p); }
  void OnVantorAdsFailedToLoad(const std::string& p, platform::VantorLoadError e, const std::string&) override {
    calls.push_back("load failed " + p + " " + std::to_string(static_cast<int>(e)));
  }
  void OnVantorAdsShowFailure(const std::string& p, platform::VantorShowError e, const std::string&) override {
    calls.push_back("show failed " + p + " " + std::to_string(static_cast<int>(e)));
  }
  void OnVantorAdsShowStart(const std::string& p) override { calls.push_back("started " + p); }
  void OnVantorAdsShowClick(const std::string& p) override { calls.push_back("clicked " + p); }
  // The state is written as a number: in the expected lists below, 0 is an ad watched to its end
  // and 1 a skipped one.
  void OnVantorAdsShowComplete(const std::string& p, platform::VantorShowCompletionState s) override {
    calls.push_back("completed " + p + " " + std::to_string(static_cast<int>(s)));
  }
};

TEST(VantorStandIn, LoadsAndShows) {
  using platform::VantorLoadError;
  using platform::VantorShowError;
  // Converts an enumerator the same way the listener does, so expected lines follow the enum's
  // values and need no hard-coded numbers.
  auto code = [](auto e) { return std::to_string(static_cast<int>(e)); };
  struct Row {
    const char* name;
    SettingList settings;
    bool initialize;
    const char* placement;
    std::vector<std::string> calls;
  };
  const std::string reward = "Rewarded_Android";
  const std::string interstitial = "Interstitial_Android";
  // Every row goes through the same load and show. Show is called even after a failed load, and
  // its error tells the cases apart: NotReady once the network is initialized, NotInitialized when
  // initialization failed or was never requested.
  const Row rows[] = {
      {"watched", {}, true, "Rewarded_Android",
       {"initialized", "loaded " + reward, "started " + reward, "completed " + reward + " 0"}},
      {"skipped", {{"ads.vantor.interstitial.showResult", "skipped"}}, true, "Interstitial_Android",
       {"initialized", "loaded " + interstitial, "started " + interstitial, "completed " + interstitial + " 1"}},
      {"fails to show", {{"ads.vantor.interstitial.showResult", "failed"}}, true, "Interstitial_Android",
       {"initialized", "loaded " + interstitial,
        "show failed " + interstitial + " " + code(VantorShowError::VideoPlayerError)}},
      {"no fill", {{"ads.vantor.rewarded.fill", "fail"}}, true, "Rewarded_Android",
       {"initialized", "load failed " + reward + " " + code(VantorLoadError::NoFill),
        "show failed " + reward + " " + code(VantorShowError::NotReady)}},
      {"unknown placement", {}, true, "Video",
       {"initialized", "load failed Video " + code(VantorLoadError::InvalidArgument),
        "show failed Video " + code(VantorShowError::NotReady)}},
      {"initialisation failed", {{"ads.vantor.initialization", "fail"}}, true, "Rewarded_Android",
       {"initialization failed", "load failed " + reward + " " + code(VantorLoadError::NotInitialized),
        "show failed " + reward + " " + code(VantorShowError::NotInitialized)}},
      {"never initialised", {}, false, "Rewarded_Android",
       {"load failed " + reward + " " + code(VantorLoadError::NotInitialized),
        "show failed " + reward + " " + code(VantorShowError::NotInitialized)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AdsRun run(row.settings);
    VantorListener listener;
    if (row.initialize) run.Vantor().Initialize("game", true, &listener);
    // Gives the initialization result a frame to arrive before Load, which needs it.
    run.Frames(1);
    run.Vantor().Load(row.placement, &listener);
    // Both waits exceed the defaults: 1.5 s for a load of 1 s, and 4 s for an ad that closes after
    // 3 s.
    run.loop.RunFor(1.5);
    run.Vantor().Show(row.placement, &listener);
    run.loop.RunFor(4.0);
    EXPECT_EQ(listener.calls, row.calls);
    // Whatever the outcome, no ad may be left on screen.
    EXPECT_EQ(run.Vantor().ShowingAd(), nullptr);
  }
}

TEST(VantorStandIn, RecordsMetadataAndBannerCalls) {
  AdsRun run;
  run.Vantor().SetMetadata(platform::VantorMetadata{"gdpr", {}}.Set("consent", "false"));
  run.Vantor().SetBannerPosition(platform::VantorBannerPosition::BottomCenter);
  std::vector<std::string> banner;
  run.Vantor().LoadBanner("Banner_Android", {[&] { banner.push_back("loaded"); },
                                             [&](const std::string& m) { banner.push_back("error " + m); }});
  run.Vantor().ShowBanner("Banner_Android", {});  // not loaded yet: nothing
  EXPECT_FALSE(run.Vantor().BannerVisible());
  run.loop.RunFor(1.5);
  run.Vantor().ShowBanner("Banner_Android", {[&] { banner.push_back("shown"); }, [&] { banner.push_back("hidden"); }});
  EXPECT_TRUE(run.Vantor().BannerVisible());
  // Passing true destroys the banner as well as hiding it, so the next ShowBanner has nothing to
  // show.
  run.Vantor().HideBanner(true);
  run.Vantor().ShowBanner("Banner_Android", {});  // destroyed: needs a new load
  run.Frames(1);
  // Three show requests give one "shown", because only the middle one had a loaded banner.
  EXPECT_EQ(banner, (std::vector<std::string>{"loaded", "shown", "hidden"}));
  EXPECT_FALSE(run.Vantor().BannerVisible());
  std::vector<std::string> operations;
  for (const auto& call : run.Vantor().Calls()) operations.push_back(call.operation + " " + call.unit);
  // The record keeps requests, not results, so the two shows without a loaded banner are listed
  // too, in call order.
  EXPECT_EQ(operations, (std::vector<std::string>{"metadata gdpr", "bannerPosition bottomCenter", "load Banner_Android",
                                                  "show Banner_Android", "show Banner_Android", "hide Banner_Android",
                                                  "show Banner_Android"}));
  EXPECT_EQ(run.Vantor().Calls()[0].values, (std::map<std::string, std::string>{{"consent", "false"}}));
}

TEST(VantorStandIn, AForgottenListenerGetsNothing) {
  AdsRun run;
  VantorListener listener;
  run.Vantor().Initialize("game", false, &listener);
  // The listener is dropped before a frame can deliver the result. Initialization itself goes on
  // and completes, as the last check shows; only the report is lost.
  run.Vantor().ForgetListener(&listener);
  run.loop.RunFor(1.0);
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_TRUE(run.Vantor().IsInitialized());
}

}  // namespace
