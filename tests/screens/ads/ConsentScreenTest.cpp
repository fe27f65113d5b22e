/*
 * Checks the consent screen from showing to accepting: what each toggle writes to the preferences
 * file, what is sent to the ad network as metadata, when the screen is needed again, and how its
 * sub-pages, listeners and policy buttons behave. Stored values are read through a second
 * Preferences object on the same file, so a test sees what has reached the disk and not what the
 * running app holds in memory. A test that needs a file creates its temporary directory before the
 * run, which keeps the directory alive until the run is gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "AdScreensRun.h"
#include "engine/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "framework/WindowsManager.h"
#include "platform/RecorderScript.h"
#include "screens/ads/ConsentScreenController.h"
#include "services/ads/AdsManager.h"
#include "support/TempDir.h"

namespace {

using adstest::ScreensOptions;
using adstest::ScreensRun;

// The paths below are built from this string, so it has to stay above them: objects in one source
// file are initialised in the order they are written.
const std::string Consent = ScreensRun::ConsentPath;
const std::string AdmobToggle = Consent + "/Settings/AdmobToggle";
const std::string VantorToggle = Consent + "/Settings/VantorAdsToggle";
const std::string SettingsButton = Consent + "/SettingsButton";
const std::string AcceptButton = Consent + "/AcceptButton";

// The stored choice as the next launch reads it from disk; nullopt when absent.
std::optional<std::string> Stored(const std::filesystem::path& file, const char* key) {
  // A new object is opened for each question, so a value that the running app has changed but not
  // saved does not show up here.
  engine::Preferences prefs(file);
  // Tells a key that was never written from one that holds an empty string; the need for consent
  // depends on the key's presence.
  if (!prefs.HasKey(key)) return std::nullopt;
  return prefs.GetString(key);
}

// The consent screen shown by the window manager as the loading screen does, on its first frame.
void ShowConsent(ScreensRun& run, engine::Action onConsentShown = {}) {
  // An empty continuation is allowed, for tests that do not look at what follows the screen. Each
  // call hands over a new one.
  run.Windows().ShowConsentPage(std::move(onConsentShown));
  run.Frames(1);
}

// The toggles and policy buttons sit on the settings sub-page, while the screen starts on the main
// text, so tests press this before using them.
void OpenSettings(ScreensRun& run) { run.Button(SettingsButton).Click(); }

// Accepting counts as a choice for both networks even if no toggle was moved. Each row sets the
// toggles through the layout, accepts at once and then compares the file, the metadata and the
// continuation.
TEST(ConsentScreen, AcceptWithoutTouchingTheTogglesStoresBothSceneStates) {
  struct Row {
    bool admobOn;
    bool vantorOn;
    const char* admobNpa;
    const char* vantorConsent;
  };
  // The two stored values run in opposite directions. The AdMob key holds the refusal, so toggle
  // on gives "0" and off gives "1"; the other key holds the consent itself, so on gives "true".
  // Row {true, false} therefore expects "0" and "false".
  const Row rows[] = {
      {false, false, "1", "false"}, {true, false, "0", "false"}, {false, true, "1", "true"}, {true, true, "0", "true"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "admob " << row.admobOn << ", vantor " << row.vantorOn);
    testsupport::TempDir dir;
    // The directory is new for each row. With a shared file, the second row would find the first
    // row's choice and NeedShowConsent would be false from the start.
    ScreensRun run({.prefsFile = dir / "prefs.json", .admobOn = row.admobOn, .vantorOn = row.vantorOn});
    ASSERT_TRUE(run.Ads().NeedShowConsent());
    int continued = 0;
    ShowConsent(run, [&] { ++continued; });
    EXPECT_TRUE(run.Visible(Consent));
    EXPECT_TRUE(run.Visible(ScreensRun::UnderPath)) << "shown over the page, which stays visible";

    std::size_t clicks = run.Clicks();
    run.Button(AcceptButton).Click();
    EXPECT_EQ(run.Clicks(), clicks + 1);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(run.Visible(Consent));
    EXPECT_TRUE(run.Visible(ScreensRun::UnderPath));
    // Read while the run is still alive, so the value cannot come from a save made at shutdown.
    EXPECT_EQ(Stored(dir / "prefs.json", app::AdsManager::IsAdmobNpaKey), row.admobNpa) << "saved at once";
    EXPECT_EQ(Stored(dir / "prefs.json", app::AdsManager::IsVantorAdsConsentKey), row.vantorConsent);
    EXPECT_FALSE(run.Ads().NeedShowConsent());
    auto metadata = run.Vantor().CallsOf("metadata");
    // Records come in pairs: two from start-up at indexes 0 and 1, two from accept at 2 and 3.
    // Accepting stores both choices but sends just one more pair. The assertion also guards the
    // index used next.
    ASSERT_EQ(metadata.size(), 4u) << "start-up, then accept";
    EXPECT_EQ(metadata[3].values.at("consent"), row.vantorConsent);
    EXPECT_TRUE(run.Get<app::ConsentScreenController>(Consent).OnConsentClose()) << "accept does not clear it";
  }
}

// The screen is needed until both keys are stored, whatever their values. Each row taps some
// toggles, ends the run without accepting, and asks a second run on the same file whether consent
// is still needed.
TEST(ConsentScreen, AChoiceMissingWhenTheAppIsKilledBringsTheScreenBack) {
  struct Row {
    const char* name;
    std::vector<std::string> taps;
    bool comesBack;
  };
  // Tapping AdMob twice ends on the state it began with, yet its key is stored, since each change
  // is saved; the screen comes back only because the other key is missing. Changing both toggles
  // once is enough without accept.
  const Row rows[] = {
      {"nothing changed", {}, true},
      {"only AdMob changed", {AdmobToggle}, true},
      {"only Vantor changed", {VantorToggle}, true},
      {"AdMob changed there and back", {AdmobToggle, AdmobToggle}, true},
      {"both changed", {AdmobToggle, VantorToggle}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testsupport::TempDir dir;
    const auto file = dir / "prefs.json";
    {
      // The inner scope destroys the first run before the second one opens the same file, while
      // the directory outside the scope keeps the file in place between them.
      ScreensRun run({.prefsFile = file});
      ShowConsent(run);
      OpenSettings(run);
      for (const std::string& toggle : row.taps) run.Toggle(toggle).Click();
      // Killed here: the run ends without accept and without a shutdown save.
    }
    ScreensRun next({.prefsFile = file});
    EXPECT_EQ(next.Ads().NeedShowConsent(), row.comesBack);
    // Asks whether the toggle was touched at all, not how often, because a key once written stays
    // even when the toggle goes back.
    auto tapped = [&](const std::string& toggle) {
      return std::find(row.taps.begin(), row.taps.end(), toggle) != row.taps.end();
    };
    EXPECT_EQ(Stored(file, app::AdsManager::IsAdmobNpaKey).has_value(), tapped(AdmobToggle));
    EXPECT_EQ(Stored(file, app::AdsManager::IsVantorAdsConsentKey).has_value(), tapped(VantorToggle));
  }
}

// The steps build on each other within one run, so each row states the full stored state and the
// running total of metadata records after its tap.
TEST(ConsentScreen, EveryToggleChangeIsSavedAndEachVantorChangeSendsMetadata) {
  struct Step {
    std::string toggle;
    std::optional<std::string> admobNpa;
    std::optional<std::string> vantorConsent;
    std::size_t metadataRecords;  // start-up sends two
  };
  // Both toggles begin off. Every VantorToggle tap adds two records, so the total goes 4, 6, 8;
  // the AdMob taps leave it at 8. The AdMob key stays absent until its own first tap, so one
  // toggle's change does not write the other's choice.
  const Step steps[] = {
      {VantorToggle, std::nullopt, "true", 4},
      {VantorToggle, std::nullopt, "false", 6},
      {VantorToggle, std::nullopt, "true", 8},
      {AdmobToggle, "0", "true", 8},
      {AdmobToggle, "1", "true", 8},
  };
  testsupport::TempDir dir;
  const auto file = dir / "prefs.json";
  ScreensRun run({.prefsFile = file});
  ShowConsent(run);
  OpenSettings(run);
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE(testing::Message() << "step " << i);
    run.Toggle(step.toggle).Click();
    EXPECT_EQ(Stored(file, app::AdsManager::IsAdmobNpaKey), step.admobNpa);
    EXPECT_EQ(Stored(file, app::AdsManager::IsVantorAdsConsentKey), step.vantorConsent);
    auto metadata = run.Vantor().CallsOf("metadata");
    // Stops the test on a wrong count, since the next lines index from the end and need at least
    // two records.
    ASSERT_EQ(metadata.size(), step.metadataRecords);
    EXPECT_EQ(metadata[metadata.size() - 2].unit, "gdpr");
    EXPECT_EQ(metadata.back().unit, "privacy");
    // After an AdMob tap the last record is still the one from the third step, and it has to match
    // the stored consent all the same.
    EXPECT_EQ(metadata.back().values.at("consent"), *step.vantorConsent);
  }
}

TEST(ConsentScreen, TheSettingsButtonAlternatesTheSubPages) {
  // The layout leaves the settings sub-page and its header active; the screen starts on the main
  // text anyway.
  struct Expected {
    bool main;
    bool settings;
    bool header;
  };
  // The index is the number of presses so far: entry 0 is the state right after showing, odd
  // entries show the settings with their header, even ones the main text.
  const Expected afterPresses[] = {
      {true, false, false}, {false, true, true}, {true, false, false}, {false, true, true}, {true, false, false}};
  ScreensRun run;
  ShowConsent(run);
  // Taken after the screen is shown, so the count below covers the button presses alone: after 3
  // presses it must be exactly 3 higher.
  std::size_t clicks = run.Clicks();
  for (std::size_t presses = 0; presses < std::size(afterPresses); ++presses) {
    SCOPED_TRACE(testing::Message() << presses << " presses");
    if (presses > 0) run.Button(SettingsButton).Click();
    EXPECT_EQ(run.Visible(Consent + "/MainText"), afterPresses[presses].main);
    EXPECT_EQ(run.Visible(Consent + "/Settings"), afterPresses[presses].settings);
    EXPECT_EQ(run.Visible(Consent + "/SettingsHeader"), afterPresses[presses].header);
    EXPECT_EQ(run.Clicks(), clicks + presses);
  }
}

// Showing attaches one listener to each of the six controls and hiding removes them all. Without
// the removal a second show would double the handlers, and one accept would run them twice.
TEST(ConsentScreen, HandlersExistOnlyWhileShownAndTheNextShowReplacesTheContinuation) {
  ScreensRun run;
  const std::vector<std::string> buttons = {SettingsButton, AcceptButton, Consent + "/Settings/AdmobPolicyButton",
                                            Consent + "/Settings/VantorPolicyButton"};
  // Counts the two toggles first and then the four buttons, six numbers in all, which is the
  // length of the vectors compared against below. A new control means changing both.
  auto listeners = [&] {
    std::vector<std::size_t> counts;
    for (const std::string& toggle : {AdmobToggle, VantorToggle}) counts.push_back(run.Toggle(toggle).onValueChanged.ListenerCount());
    for (const std::string& button : buttons) counts.push_back(run.Button(button).onClick.ListenerCount());
    return counts;
  };
  const std::vector<std::size_t> none(6, 0), one(6, 1);
  EXPECT_EQ(listeners(), none) << "hidden at start";

  std::vector<std::string> journal;
  ShowConsent(run, [&] { journal.push_back("first"); });
  EXPECT_EQ(listeners(), one);
  // A listener set elsewhere goes too; removed by the hide, it does not run on this click either.
  run.Button(AcceptButton).onClick.AddListener([&] { journal.push_back("elsewhere"); });
  run.Button(AcceptButton).Click();
  EXPECT_EQ(listeners(), none);

  ShowConsent(run, [&] { journal.push_back("second"); });
  EXPECT_EQ(listeners(), one) << "attached once again, not twice";
  run.Button(AcceptButton).Click();
  // Each continuation ran once, for its own show. The missing "elsewhere" entry shows that the
  // hide inside accept cleared the extra listener before its turn came.
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
}

TEST(ConsentScreen, PolicyButtonsOpenTheConfiguredPagesInTheBrowser) {
  testsupport::TempDir dir;
  // The recorder script takes the browser's place through the "urlOpener" setting and notes the
  // arguments of each call, so the test can compare the addresses without opening a real page.
  RecorderScript browser(dir);
  struct Row {
    const char* name;
    std::string button;
    const char* key;
    std::optional<std::string> setting;
    std::optional<std::string> opened;  // the address given to the browser
    const char* logged;                 // the error line otherwise
  };
  const std::string admob = Consent + "/Settings/AdmobPolicyButton";
  const std::string vantor = Consent + "/Settings/VantorPolicyButton";
  // The two rows that must open nothing come first. The refused address is logged with the policy
  // path already appended, so the check applies to the finished address. The last row's base ends
  // in a slash, and the result must still have a single slash before the path.
  const Row rows[] = {
      {"AdMob address not set", admob, "policy.admobUrl", std::nullopt, std::nullopt,
       "Policy page address is not set -> policy.admobUrl"},
      {"not a web address", vantor, "policy.vantorUrl", "file:///etc", std::nullopt,
       "Refused to open an address that is not http or https -> file:///etc/legal/privacy-policy"},
      {"AdMob", admob, "policy.admobUrl", "https://support.google.com",
       "https://support.google.com/admob/answer/6128543?hl=en", nullptr},
      {"Vantor, with a trailing slash", vantor, "policy.vantorUrl", "https://vantor.example.com/",
       "https://vantor.example.com/legal/privacy-policy", nullptr},
  };
  ScreensRun run({.settings = {{"urlOpener", browser.Script().string()}}});
  ShowConsent(run);
  OpenSettings(run);
  std::vector<std::vector<std::string>> expected;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Set after the screen is already showing, so the address must be read at the click and not
    // once at start-up. A row without a setting leaves the key unset.
    if (row.setting) run.Set(row.key, *row.setting);
    run.log.Clear();
    std::size_t clicks = run.Clicks();
    run.Button(row.button).Click();
    // The press makes its click sound in every row, also when no page is opened.
    EXPECT_EQ(run.Clicks(), clicks + 1);
    if (row.opened) {
      expected.push_back({*row.opened});
      // The opener runs as its own process; wait for it before the next one, so their records
      // cannot swap places.
      for (int i = 0; i < 1000 && browser.Calls().size() < expected.size(); ++i) {
        // Real time, not the simulated clock, because the opener is a separate process. The wait
        // is at most 1000 times 10 ms, about ten seconds, and ends as soon as the record arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    if (row.logged) {
      EXPECT_TRUE(run.log.Contains(engine::LogLevel::Error, row.logged));
    }
  }
  // Compared once after all rows, so a call made by one of the first two rows would show up as an
  // extra record.
  EXPECT_EQ(browser.Calls(), expected);
  EXPECT_TRUE(run.Visible(Consent)) << "the screen stays";
}

}  // namespace
