/*
 * Checks how the help and settings screens, the policy screen and the message popup are left
 * again: which page comes back, whether an interstitial is asked for, and which banner and menu
 * rules apply afterwards. The ads object keeps a journal of requests, which the tests clear just
 * before the action they look at, so that earlier page changes do not count. Visible gives the set
 * of shown screens while ActiveNow names the current page; the two differ when a popup lies over a
 * page.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "ScreensRun.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"
#include "framework/WindowsManager.h"

namespace {

using screenstest::ScreensRun;

// Back to whichever page was shown before, with that page's banner and menu rules: the mod list
// hides the banner, the policy screen shows it.
TEST(HelpAndMessageTest, CloseButtonsLeaveThroughTheInterstitialBackToThePreviousPage) {
  struct Case {
    const char* screen;
    std::function<void(app::WindowsManager&)> open;
    const char* previous;
    std::function<void(app::WindowsManager&)> openPrevious;
    const char* banner;  // the previous page's banner rule, applied on return
  };
  const auto help = [](app::WindowsManager& windows) { windows.ShowInstructionScreen(); };
  const auto settings = [](app::WindowsManager& windows) { windows.ShowSettingsPopup(); };
  const auto main = [](app::WindowsManager& windows) { windows.ShowMainScreen(); };
  // Opens the main page first, so the policy screen is reached from a page as in normal use. The
  // null argument means no callback is waiting for it to close.
  const auto policy = [](app::WindowsManager& windows) {
    windows.ShowMainScreen();
    windows.ShowPolicyScreen(nullptr);
  };
  // Each screen is opened over two pages whose banner rules are opposite. A close that always
  // returned to the main page, or applied a fixed banner rule, would fail on the policy rows.
  const Case cases[] = {
      {"Help", help, "Main", main, "banner off"},
      {"Help", help, "Privacy", policy, "banner on"},
      {"Settings", settings, "Main", main, "banner off"},
      {"Settings", settings, "Privacy", policy, "banner on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " over " + c.previous);
    ScreensRun run;
    c.openPrevious(run.Windows());
    run.loop.Run(3);
    ASSERT_EQ(run.Visible(), (std::set<std::string>{c.previous}));
    c.open(run.Windows());
    run.loop.Run(3);
    ASSERT_EQ(run.Visible(), (std::set<std::string>{c.screen}));
    // Keeps the ad open until FinishInterstitial is called, so the state during the ad can be
    // checked. If it closed by itself, the page change could not be told apart from one made too
    // early.
    run.Ads().holdInterstitials = true;
    run.Ads().journal.clear();
    const std::size_t clicks = run.Clicks();

    run.Button(std::string(ScreensRun::ScreensPath) + c.screen + "/CloseButton").Click();
    EXPECT_EQ(run.Clicks(), clicks + 1);
    // Exactly one request: the click asks for the ad and does not touch the banner yet.
    EXPECT_EQ(run.Ads().journal, (std::vector<std::string>{"interstitial"}));
    run.loop.Run(5);
    EXPECT_EQ(run.Visible(), (std::set<std::string>{c.screen})) << "while the ad is on screen";

    run.Ads().FinishInterstitial();
    run.loop.Run(2);
    EXPECT_EQ(run.Visible(), (std::set<std::string>{c.previous}));
    // The returned page must be the current one as well as visible, or later navigation would
    // start from the closed screen.
    EXPECT_EQ(run.ActiveNow(), c.previous);
    EXPECT_TRUE(run.Object("Canvas/MenuPanel").ActiveSelf()) << "the previous page's menu rule";
    EXPECT_EQ(run.Ads().journal.back(), c.banner) << "the previous page's banner rule";
    // The return after the ad adds no second click sound.
    EXPECT_EQ(run.Clicks(), clicks + 1);
  }
}

TEST(HelpAndMessageTest, ThePolicyButtonOpensThePolicyAtTheTopWithoutAnAdOrACallback) {
  ScreensRun run;
  run.Windows().ShowMainScreen();
  run.Windows().ShowInstructionScreen();
  auto& scroll = run.Get<engine::ScrollRect>("Canvas/Screens/Privacy/Scroll");
  // Moves the text to its end (0 is the bottom, 1 the top) before the policy is opened, so the 1
  // expected below can only come from the opening itself.
  scroll.SetVerticalNormalizedPosition(0);
  run.loop.Run(2);
  run.Ads().journal.clear();
  const std::size_t clicks = run.Clicks();

  run.Button("Canvas/Screens/Help/PolicyButton").Click();
  EXPECT_EQ(run.Clicks(), clicks + 1);
  // Checked directly after the click, without running the loop: the policy replaces the help
  // screen at once, and no ad delays it.
  EXPECT_EQ(run.Visible(), (std::set<std::string>{"Privacy"}));
  EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1);
  EXPECT_FALSE(run.Windows().HasPolicyScreenCallback());
  // Looks for the one forbidden entry instead of an empty journal, because showing the policy may
  // change the banner.
  for (const std::string& asked : run.Ads().journal) EXPECT_NE(asked, "interstitial");

  // Going back from the policy lands on the help screen it covered.
  run.Windows().HidePolicyScreen(true);
  run.loop.Run(2);
  EXPECT_EQ(run.Visible(), (std::set<std::string>{"Help"}));
}

// The popup's button clicks; the back key closes it the same way, silently, as it goes back
// everywhere else.
TEST(HelpAndMessageTest, TheMessagePopupShowsTheKeysTextOverTheCurrentPageAndItsButtonOrBackHidesOnlyThePopup) {
  ScreensRun run;
  run.Windows().ShowMainScreen();
  // Selected before any popup opens, so the Spanish text proves that the key goes through the
  // localization.
  run.loop.Locales().SelectLocale(run.loop.Locales().FindLocale("es"));

  struct Row {
    const char* key;
    const char* text;
    bool byBackKey;
  };
  // The first and last rows share a key and differ in how the popup is closed. All three use one
  // run, so each also shows that the previous popup left the main page as it was.
  const Row rows[] = {
      {"file_saved", "Archivo guardado", false},
      // A key without an entry shows what the localization falls back to: the key.
      {"no_such_key", "no_such_key", false},
      {"file_saved", "Archivo guardado", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.key) + (row.byBackKey ? ", closed by Back" : ", closed by its button"));
    run.Windows().ShowUniversalMessage(row.key);
    run.loop.Run(2);
    EXPECT_EQ(run.Label("Canvas/Screens/Message/Text").Text(), row.text);
    // Both names are expected, since the popup lies over the page instead of replacing it.
    EXPECT_EQ(run.Visible(), (std::set<std::string>{"Main", "Message"}));
    EXPECT_EQ(run.ActiveNow(), "Main") << "the page below stays the current one";
    EXPECT_FALSE(run.Object("Canvas/MenuPanel").ActiveSelf()) << "the popup's menu rule";

    run.Ads().journal.clear();
    const std::size_t clicks = run.Clicks();
    if (row.byBackKey) {
      // The key press is only queued here and takes effect when the loop runs below, whereas the
      // button's Click acts immediately. The shared run after the branch serves both cases.
      run.loop.GetInput().QueueKeyDown(engine::KeyCode::Escape);
    } else {
      run.Button("Canvas/Screens/Message/YesButton").Click();
    }
    run.loop.Run(2);
    // The button adds one click sound and the back key none.
    EXPECT_EQ(run.Clicks(), clicks + (row.byBackKey ? 0 : 1));
    EXPECT_EQ(run.Visible(), (std::set<std::string>{"Main"}));
    EXPECT_EQ(run.ActiveNow(), "Main");
    EXPECT_TRUE(run.Ads().journal.empty()) << "no ad and no banner change";
  }
}

}  // namespace
