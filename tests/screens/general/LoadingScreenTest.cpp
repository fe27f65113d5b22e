#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "ScreensRun.h"
#include "engine/SceneObject.h"
#include "engine/ui/Label.h"

namespace {

using screenstest::RunOptions;
using screenstest::ScreensRun;

constexpr const char* ProgressPath = "Canvas/Screens/Loading/Progress";
constexpr const char* OverlayPath = "Canvas/Screens/Loading/Overlay";

// The loading screen's run, frame by frame: every text the percentage label showed, in order.
struct LoadingRun {
  explicit LoadingRun(RunOptions options) : run(WithLoading(options)) {}
  static RunOptions WithLoading(RunOptions options) {
    options.withLoading = true;
    return options;
  }

  std::string Text() { return run.Label(ProgressPath).Text(); }
  bool OverlayShown() { return run.Object(OverlayPath).ActiveInHierarchy(); }
  bool MainShown() { return run.Screen("Main").ActiveInHierarchy(); }
  int MainOpened() { return run.Get<screenstest::EnableCounter>("Canvas/Screens/Main").count; }
  int Preloads() { return static_cast<int>(std::count(run.Ads().journal.begin(), run.Ads().journal.end(), "preload")); }

  // Ticks until `done`, noting each new text of the label.
  bool Until(const std::function<bool()>& done, double maxSeconds = 30) {
    return run.RunUntil(
        [&] {
          if (texts.empty() || texts.back() != Text()) texts.push_back(Text());
          return done();
        },
        maxSeconds);
  }
  void For(double seconds) {
    double end = run.Time() + seconds;
    Until([&] { return run.Time() >= end; }, seconds + 1);
  }

  ScreensRun run;
  std::vector<std::string> texts;
};

int Percent(const std::string& text) { return std::stoi(text); }

TEST(LoadingScreenTest, CountsTwicePopupDelayAfterAnUncountedSecondAndThenOpensTheMainScreenOnce) {
  LoadingRun loading({.popupDelay = 5});
  // The first frame started loading: the overlay is up and the preload was asked for, without an ad.
  const double start = loading.run.Time();
  EXPECT_TRUE(loading.OverlayShown());
  EXPECT_EQ(loading.Text(), ScreensRun::LoadingText);
  EXPECT_EQ(loading.run.Ads().journal, (std::vector<std::string>{"preload"}));

  ASSERT_TRUE(loading.Until([&] { return !loading.OverlayShown(); }));
  EXPECT_NEAR(loading.run.Time() - start, 1.0, 0.05);
  EXPECT_EQ(loading.Text(), "00%") << "the first counted frame";

  const double countStart = loading.run.Time();
  loading.For(5.0);
  EXPECT_NEAR(Percent(loading.Text()), 50, 1) << "after 5 counted seconds of 10";

  // The preload never reports: the count decides, about 1 + 10 seconds after loading started.
  ASSERT_TRUE(loading.Until([&] { return loading.MainShown(); }));
  EXPECT_NEAR(loading.run.Time() - countStart, 10.0, 0.05);
  EXPECT_NEAR(loading.run.Time() - start, 11.0, 0.1);
  EXPECT_FALSE(loading.run.Screen("Loading").ActiveSelf());
  EXPECT_EQ(loading.run.ActiveNow(), "Main");
  // The main screen's own rule hides the banner; the loading screen shows it afterwards.
  EXPECT_EQ(loading.run.Ads().journal, (std::vector<std::string>{"preload", "banner off", "banner on"}));

  // Two digits at least, every per cent shown in order, never above 100.
  std::vector<std::string> counted(loading.texts.begin() + 1, loading.texts.end());
  const std::regex form("[0-9]{2,3}%");
  for (std::size_t i = 0; i < counted.size(); ++i) {
    EXPECT_TRUE(std::regex_match(counted[i], form)) << counted[i];
    if (i > 0) {
      EXPECT_EQ(Percent(counted[i]), Percent(counted[i - 1]) + 1) << counted[i];
    }
  }
  EXPECT_EQ(counted.front(), "00%");
  EXPECT_NE(std::find(counted.begin(), counted.end(), "03%"), counted.end());
  EXPECT_EQ(counted.back(), "100%");

  // A late preload end changes nothing.
  loading.run.Ads().FinishPreload();
  loading.For(2.0);
  EXPECT_EQ(loading.MainOpened(), 1);
  EXPECT_EQ(loading.run.Ads().journal.size(), 3u);
}

TEST(LoadingScreenTest, TheLastStepNeverReadsAboveOneHundredAndANonPositiveDelayClosesWithoutCounting) {
  struct Case {
    float popupDelay;
    std::vector<std::string> texts;  // after the layout's text
  };
  const Case cases[] = {
      // 0.1 s frames over 0.45 s: the fifth step reaches 0.5 s, 111% of the count.
      {0.225f, {"22%", "44%", "66%", "88%", "100%"}},
      {0.0f, {}},
      {-1.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popupDelay);
    LoadingRun loading({.frameDelta = 0.1, .popupDelay = c.popupDelay});
    const double start = loading.run.Time();
    ASSERT_TRUE(loading.Until([&] { return loading.MainShown(); }));
    std::vector<std::string> expected{ScreensRun::LoadingText};
    expected.insert(expected.end(), c.texts.begin(), c.texts.end());
    EXPECT_EQ(loading.texts, expected);
    EXPECT_NEAR(loading.run.Time() - start, 1.1 + 0.1 * static_cast<double>(c.texts.size()), 0.15);
  }
}

TEST(LoadingScreenTest, APreloadThatEndsFirstOpensTheMainScreenAtOnceAndStopsTheCount) {
  struct Case {
    const char* name;
    bool preloadDoneAtStart;
    double endsAfter;       // seconds after loading started
    bool overlayStaysUp;    // the screen went before the first second was over
    int percentShown;       // -1: still the layout's text
  };
  const Case cases[] = {
      {"start-up preload already over", true, 0, true, -1},
      {"during the first second", false, 0.5, true, -1},
      {"while counting", false, 3.0, false, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadingRun loading({.popupDelay = 5, .preloadDone = c.preloadDoneAtStart});
    if (!c.preloadDoneAtStart) {
      loading.For(c.endsAfter);
      EXPECT_FALSE(loading.MainShown());
      loading.run.Ads().FinishPreload();
    }
    // In the same step, without waiting for the count.
    EXPECT_TRUE(loading.MainShown());
    EXPECT_FALSE(loading.run.Screen("Loading").ActiveSelf());
    EXPECT_EQ(loading.run.Object(OverlayPath).ActiveSelf(), c.overlayStaysUp);
    const std::string shown = loading.Text();
    if (c.percentShown < 0) {
      EXPECT_EQ(shown, ScreensRun::LoadingText);
    } else {
      EXPECT_NEAR(Percent(shown), c.percentShown, 1);
    }
    EXPECT_EQ(loading.run.Ads().journal, (std::vector<std::string>{"preload", "banner off", "banner on"}));

    // The killed count takes no further step.
    loading.For(12.0);
    EXPECT_EQ(loading.Text(), shown);
    EXPECT_EQ(loading.MainOpened(), 1);
    EXPECT_EQ(loading.run.Ads().journal.size(), 3u);
  }
}

TEST(LoadingScreenTest, AMissingConsentChoiceShowsTheConsentScreenFirstAndCountsOnlyAfterAccept) {
  LoadingRun loading({.consentGiven = false});
  EXPECT_FALSE(loading.OverlayShown());
  EXPECT_EQ(loading.run.Visible(), (std::set<std::string>{"Loading", "Consent"})) << "over the loading screen";
  loading.For(8.0);
  EXPECT_EQ(loading.Text(), ScreensRun::LoadingText);
  EXPECT_EQ(loading.Preloads(), 0) << "no preload before accept";

  loading.run.Get<screenstest::ConsentStub>("Canvas/Screens/Consent").Accept();
  const double accepted = loading.run.Time();
  EXPECT_EQ(loading.run.Visible(), (std::set<std::string>{"Loading"}));
  EXPECT_EQ(loading.Preloads(), 1);
  loading.texts.clear();
  ASSERT_TRUE(loading.Until([&] { return loading.MainShown(); }));
  ASSERT_GE(loading.texts.size(), 2u);
  EXPECT_EQ(loading.texts[1], "00%") << "the count starts from 0 after accept";
  EXPECT_NEAR(loading.run.Time() - accepted, 1.0 + 2 * 3.0, 0.1);

  // A second accept starts nothing new.
  loading.run.Get<screenstest::ConsentStub>("Canvas/Screens/Consent").Accept();
  loading.For(8.0);
  EXPECT_EQ(loading.MainOpened(), 1);
  EXPECT_EQ(loading.Preloads(), 1);
}

}  // namespace
