// The mod list, description and versions screens in a small application scene, and how every mod
// screen is left: through an interstitial or, for rate-us, without one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModScreensRun.h"
#include "engine/Localization.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "framework/WindowsManager.h"
#include "screens/mods/InstallScreenController.h"
#include "screens/mods/PaginItem.h"

namespace {

using modstest::Gallery;
using modstest::ModScreensRun;
using modstest::RewardedOutcome;
using Screens = std::vector<std::string>;

// With no element the result is the screen's own path, with no trailing slash. With one it is a
// child's path: Description(3, "CloseButton") gives "Canvas/Screens/Description3/CloseButton".
std::string Description(int id, const std::string& element = "") {
  return ModScreensRun::DescriptionPath(id) + (element.empty() ? "" : "/" + element);
}
// These four paths are relative to a description screen, so they need Description(id, ...) around
// them before a run can find the object.
const char* const InstallButton = "Scroll/Content/InstallButton";
const char* const VersionsButton = "Scroll/Content/VersionsButton";
const char* const GalleryContent = "Scroll/Content/Gallery/Content";
const char* const PaginationItem = "Scroll/Content/Pagination/Item";

// The item number is also the description id it opens: Item(1) gives
// "Canvas/Screens/Main/List/Item1/Button", whose click leads to Description1.
std::string Item(int id) {
  return std::string(ModScreensRun::MainPath) + "/List/Item" + std::to_string(id) + "/Button";
}

TEST(ModScreensTest, AListItemOpensTheDescriptionOfItsMod) {
  struct Case {
    int item;
    Screens visible;
    const char* logLine;
  };
  const Case cases[] = {
      {1, {"Description1"}, nullptr},
      // One item more than description screens: the window manager refuses its id.
      {5, {"Main"}, "Unknown description screen ID -> 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // A new run per case starts from the mod list, so the visible screen and the log line can only
    // come from this case's click.
    ModScreensRun run;
    const std::size_t clicks = run.Clicks();
    run.Click(Item(c.item));
    // One more click is expected in both cases, so a press whose id is refused still counts as
    // handled.
    EXPECT_EQ(run.Clicks(), clicks + 1);
    EXPECT_EQ(run.VisibleScreens(), c.visible);
    if (c.logLine) {
      EXPECT_TRUE(run.log.Contains(c.logLine));
    }
  }
}

// Half of what the viewport has beyond the first and the last picture, truncated toward zero.
TEST(ModScreensTest, TheGalleryIsPaddedToCentreItsFirstAndLastPicture) {
  struct Case {
    Gallery gallery;
    int left;
    int right;
  };
  // First row: (1080 - 900) / 2 = 90 on the left and (1080 - 601) / 2 = 239.5, cut to 239, on the
  // right. A picture wider than the viewport gives negative padding: (1000 - 1201) / 2 = -100.5
  // becomes -100, where rounding down would give -101.
  const Case cases[] = {
      {{1080, 900, 601}, 90, 239},
      {{1080, 1080, 1080}, 0, 0},
      {{1000, 1201, 300}, -100, 350},
      {{720, 900, 601}, -90, 59},
  };
  std::vector<Gallery> galleries;
  for (const Case& c : cases) galleries.push_back(c.gallery);
  // All cases share one run, with one description screen per gallery, so a case's index is also
  // its screen id. Adding a case adds a screen.
  ModScreensRun run(galleries);
  for (int id = 0; id < static_cast<int>(std::size(cases)); ++id) {
    SCOPED_TRACE(id);
    // Pages hide themselves on the first frame of the run; a screen's own first frame is then
    // the first one it is shown in.
    run.Windows().ShowAppDescriptionScreen(id);
    run.loop.Tick();
    const engine::RectOffset padding =
        run.Get<engine::HorizontalLayoutGroup>(Description(id, GalleryContent)).Padding();
    // Only the horizontal sides may change; the last two offsets have to stay 0.
    EXPECT_EQ(padding, (engine::RectOffset{cases[id].left, cases[id].right, 0, 0}));
  }
}

TEST(ModScreensTest, ReenteringADescriptionScrollsItsPageToTheTop) {
  ModScreensRun run;
  run.Windows().ShowAppDescriptionScreen(0);
  run.loop.Run(3);
  auto& page = run.Get<engine::ScrollRect>(Description(0, "Scroll"));
  // Position 0 is the bottom of the page and 1 the top, so the page is moved as far as possible
  // from where re-entering should put it.
  page.SetVerticalNormalizedPosition(0);
  run.loop.Run(3);
  // This has to be an assertion that stops the test: if the page did not stay at the bottom,
  // finding it at the top later would prove nothing.
  ASSERT_NEAR(page.VerticalNormalizedPosition(), 0, 1e-3) << "the page is taller than its viewport";

  run.Click(Description(0, "CloseButton"));
  run.loop.Run(3);
  ASSERT_EQ(run.VisibleScreens(), Screens{"Main"});
  run.Windows().ShowAppDescriptionScreen(0);
  // Checked before any frame and again after three, because the layout work of the following
  // frames could move the page after it was reset.
  EXPECT_NEAR(page.VerticalNormalizedPosition(), 1, 1e-3);
  run.loop.Run(3);
  EXPECT_NEAR(page.VerticalNormalizedPosition(), 1, 1e-3);
  // The page re-measured its content and keeps measuring it.
  EXPECT_TRUE(run.Get<engine::ContentSizeFitter>(Description(0, "Scroll/Content")).Enabled());
}

// The install button asks for the watch-ad offer; only an accepted offer whose ad ended (or could
// not be shown) opens the install screen, for the description's mod.
TEST(ModScreensTest, InstallGoesThroughTheWatchAdOffer) {
  struct Case {
    const char* answer;
    RewardedOutcome ad;
    Screens visible;
  };
  // The ad outcome matters only in the YesButton rows. A failed ad still grants the install, while
  // one closed early returns to the description. The last two rows request no ad, so their
  // Completed value is never used.
  const Case cases[] = {
      {"YesButton", RewardedOutcome::Completed, {"Install"}},
      {"YesButton", RewardedOutcome::Failed, {"Install"}},
      {"YesButton", RewardedOutcome::ClosedEarly, {"Description3"}},
      {"NoButton", RewardedOutcome::Completed, {"Description3"}},
      {"BackButton", RewardedOutcome::Completed, {"Description3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " " + std::to_string(static_cast<int>(c.ad)));
    ModScreensRun run;
    run.Ads().rewarded = c.ad;
    run.Windows().ShowAppDescriptionScreen(3);
    const std::size_t clicks = run.Clicks();
    run.Click(Description(3, InstallButton));
    ASSERT_EQ(run.VisibleScreens(), Screens{"WatchAd"});
    run.Click(std::string(ModScreensRun::WatchAdPath) + "/" + c.answer);
    run.loop.Run(3);
    EXPECT_EQ(run.VisibleScreens(), c.visible);
    // Two clicks are counted: the install button and the answer given in the offer.
    EXPECT_EQ(run.Clicks(), clicks + 2);
    EXPECT_EQ(run.Ads().rewardedRequests, std::string(c.answer) == "YesButton" ? 1 : 0);
    if (c.visible == Screens{"Install"}) {
      EXPECT_EQ(run.Install().ModId(), 3);
    }
  }
}

TEST(ModScreensTest, TheVersionsPopupShowsTheEntryAfterTheModId) {
  struct Case {
    int mod;
    const char* key;
  };
  // Mod ids start at 0 and the text keys at 1, so mod 0 reads versions_1 and mod 4 reads
  // versions_5.
  const Case cases[] = {{0, "versions_1"}, {4, "versions_5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ModScreensRun run;
    // The entry's text contains its own key, so the label shows which key was looked up. It is set
    // before the popup opens, when the text is needed.
    run.loop.Locales().SetEntry("en", engine::Localization::DefaultTable, c.key, std::string("texts of ") + c.key);
    run.Windows().ShowAppDescriptionScreen(c.mod);
    const std::size_t interstitials = run.Ads().interstitials;
    run.Click(Description(c.mod, VersionsButton));
    EXPECT_EQ(run.VisibleScreens(), Screens{"Versions"});
    EXPECT_EQ(run.Get<engine::Label>(std::string(ModScreensRun::VersionsPath) + "/Text").Text(),
              std::string("texts of ") + c.key);
    // Opening the popup asks for no interstitial; closing it does, as the last test checks.
    EXPECT_EQ(run.Ads().interstitials, interstitials);
  }
}

TEST(ModScreensTest, APaginationItemShowsItsOverlayAndTellsItsPage) {
  struct Case {
    bool listening;
    std::vector<int> told;
  };
  // In the first case OnItemClick stays unset, and the click must still be counted and show the
  // overlay.
  const Case cases[] = {{false, {}}, {true, {2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listening);
    ModScreensRun run;
    run.Windows().ShowAppDescriptionScreen(0);
    auto& item = run.Get<app::PaginItem>(Description(0, PaginationItem));
    std::vector<int> told;
    if (c.listening) item.OnItemClick = [&told](int page) { told.push_back(page); };
    const std::size_t clicks = run.Clicks();
    run.Click(Description(0, PaginationItem));
    EXPECT_EQ(run.Clicks(), clicks + 1);
    EXPECT_TRUE(run.Visible(Description(0, std::string(PaginationItem) + "/Overlay")));
    EXPECT_EQ(told, c.told);
    // Deselecting hides the overlay directly, without another click.
    item.SetSelected(false);
    EXPECT_FALSE(run.Visible(Description(0, std::string(PaginationItem) + "/Overlay")));
  }
}

// While the interstitial is on screen nothing moves; its end leads to where the button goes.
// Rate-us asks for no interstitial and starts the store review request at once.
TEST(ModScreensTest, LeavingWaitsForTheInterstitialExceptRateUs) {
  // The description is opened first because the install screen's back button returns to it. The
  // extra 0.1 s carries the run past the preparation time before a button is pressed.
  const auto openInstall = [](ModScreensRun& run) {
    run.Windows().ShowAppDescriptionScreen(1);
    run.Windows().ShowInstallModScreen(1);
    run.loop.RunFor(app::InstallScreenController::PrepareSeconds + 0.1);
  };
  const auto openDescription = [](ModScreensRun& run) { run.Windows().ShowAppDescriptionScreen(1); };
  // The popup is opened by a real click, which happens before the click count is read and so is
  // not counted as part of leaving.
  const auto openVersions = [](ModScreensRun& run) {
    run.Windows().ShowAppDescriptionScreen(1);
    run.Click(Description(1, VersionsButton));
  };
  struct Case {
    const char* name;
    std::string button;
    std::function<void(ModScreensRun&)> open;
    bool withAd;
    Screens visibleAfter;
  };
  const std::string install = ModScreensRun::InstallPath;
  const std::string versions = ModScreensRun::VersionsPath;
  const Case cases[] = {
      {"install back", install + "/BackButton", openInstall, true, {"Description1"}},
      {"install back to mods", install + "/SafeZone/BackToModsButton", openInstall, true, {"Main"}},
      {"install rate us", install + "/RateUsButton", openInstall, false, {"Install"}},
      {"description close", Description(1, "CloseButton"), openDescription, true, {"Main"}},
      {"versions close", versions + "/CloseButton", openVersions, true, {"Description1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModScreensRun run;
    // Holding is switched on before anything opens, so an interstitial stays pending until
    // FinishInterstitial is called.
    run.Ads().holdInterstitials = true;
    c.open(run);
    const Screens before = run.VisibleScreens();
    const std::size_t clicks = run.Clicks();
    run.Click(c.button);
    run.loop.Run(3);
    EXPECT_EQ(run.Clicks(), clicks + 1);
    EXPECT_EQ(run.VisibleScreens(), before);
    // This is the total for the run and not a difference, so it also proves that opening the
    // screen requested no interstitial.
    EXPECT_EQ(run.Ads().interstitials, c.withAd ? 1 : 0);

    // Cleared here so that a banner seen afterwards must have been shown again once the
    // interstitial ended.
    run.Ads().bannerShown = false;
    // Called for rate-us as well, although it requested nothing; its install screen must stay
    // where it is.
    run.Ads().FinishInterstitial();
    run.loop.Run(3);
    EXPECT_EQ(run.VisibleScreens(), c.visibleAfter);
    if (c.withAd) {
      EXPECT_TRUE(run.Ads().bannerShown);
    }
    // Checked last, so it covers the whole run: the exits that show an ad must not have started a
    // review request at any point.
    EXPECT_EQ(run.log.Contains("Review flow info -> "), !c.withAd);
  }
}

}  // namespace
