/*
 * Checks that the policy text is laid out and scrolled to its top each time the screen is shown,
 * and that accepting leads back to the main page with the menu bar's selection moved along.
 */
#include <gtest/gtest.h>

#include "AdScreensRun.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "framework/WindowsManager.h"
#include "screens/ads/PrivacyScreenController.h"

namespace {

using adstest::ScreensRun;

const std::string Privacy = ScreensRun::PrivacyPath;

TEST(PrivacyScreen, EachShowLaysTheTextOutAgainAndOpensItAtTheTopOnTheNextFrame) {
  ScreensRun run;
  auto& screen = run.Get<app::PrivacyScreenController>(Privacy);
  auto& scroll = run.Get<engine::ScrollRect>(Privacy + "/Scroll");
  auto& content = run.Get<engine::RectTransform>(Privacy + "/Scroll/Content");
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(testing::Message() << "show " << show);
    // Shown twice on purpose: the second pass starts from the end of the text, where the first one
    // left it, so it fails if the scroll position is reset only once.
    screen.ShowThis(false);
    run.Frames(1);
    // The layout gives the content a height of 400 and a preferred height of 3000; reading 3000
    // proves the fitter has run.
    EXPECT_FLOAT_EQ(content.SizeDelta().y, 3000) << "the text keeps its measured height";
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1);
    // The user reads down to the end and leaves.
    scroll.SetVerticalNormalizedPosition(0);
    run.Frames(1);
    ASSERT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0);
    screen.GoBack();
    run.Frames(1);
  }
}

TEST(PrivacyScreen, AcceptReturnsToTheMainScreenWithTheFirstSectionSelected) {
  ScreensRun run;
  // The menu bar's policy section opens the screen (no interstitial this early in the run).
  run.Get<engine::Toggle>("Canvas/MenuPanel/PolicyToggle").Click();
  run.Frames(2);
  ASSERT_TRUE(run.Visible(Privacy));
  std::size_t clicks = run.Clicks();
  run.Button(Privacy + "/AcceptButton").Click();
  run.Frames(2);
  // A lower bound, because accepting also switches the menu toggles and the test does not fix how
  // many clicks that adds.
  EXPECT_GE(run.Clicks(), clicks + 1);
  EXPECT_FALSE(run.Visible(Privacy));
  EXPECT_TRUE(run.Visible("Canvas/Screens/Main"));
  EXPECT_TRUE(run.Get<engine::Toggle>("Canvas/MenuPanel/MainToggle").IsOn());
  EXPECT_FALSE(run.Get<engine::Toggle>("Canvas/MenuPanel/PolicyToggle").IsOn());
}

}  // namespace
