/*
 * Drives the settings popup inside a whole screens run and checks the two things a user changes
 * there, the language pager and the sound toggle. SettingsRun keeps the preferences in a temporary
 * folder, so a test can read the file afresh and tell a saved value from one held only in memory.
 * The language tests select a locale or move the pager, let it settle, then compare the centred
 * panel, the selected locale and the saved key. Some of them delete that key first, because only
 * then does finding it again prove a new write.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensRun.h"
#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "framework/WindowsManager.h"
#include "services/SoundsManager.h"
#include "support/TempDir.h"

namespace {

using screenstest::RunOptions;
using screenstest::ScreensRun;

// The tests both read and delete this key, so it has to be the one the selection is saved under.
// With another key the checks that nothing was written would pass whatever the popup does.
constexpr const char* LocaleKey = "locale";
constexpr const char* SettingsPath = "Canvas/Screens/Settings/";

// The number of lines at `level` whose text ends with `ending`: a log line's message is written
// exactly, whatever the record puts before it.
std::size_t LinesEndingWith(const engine::LogCapture& log, engine::LogLevel level, const std::string& ending) {
  std::size_t count = 0;
  for (const engine::LogLine& line : log.Lines()) {
    // Both parts must match: the same text logged at another level does not count.
    if (line.level == level && line.text.ends_with(ending)) ++count;
  }
  return count;
}

// A run with its preferences on disk and the main screen shown, as after loading.
struct SettingsRun {
  explicit SettingsRun(RunOptions options = {}) : run(OnDisk(options, temp)) { run.Windows().ShowMainScreen(); }
  // Static because it runs while the members are still being initialised. It changes its own copy
  // of the options, so a caller's other fields, such as languagePanels, pass through untouched.
  static RunOptions OnDisk(RunOptions options, const testsupport::TempDir& temp) {
    options.prefsFile = temp / "prefs.json";
    return options;
  }

  engine::Localization& Locales() { return run.loop.Locales(); }
  std::string Selected() { return Locales().SelectedLocale() ? Locales().SelectedLocale()->code : "<none>"; }
  void Select(const std::string& code) { Locales().SelectLocale(Locales().FindLocale(code)); }
  // What the store holds on disk, read afresh.
  engine::Preferences Saved() { return engine::Preferences(temp / "prefs.json"); }
  // Removes only the stored choice; the locale selected in memory stays. Save follows the deletion
  // because Saved() reads the file, not this store.
  void ForgetSavedLocale() {
    run.loop.Prefs().DeleteKey(LocaleKey);
    run.loop.Prefs().Save();
  }
  // Returns only after the pager has settled. A test that needs the state right after showing
  // calls ShowSettingsPopup itself.
  void Open() {
    run.Windows().ShowSettingsPopup();
    run.SettlePager();
  }
  void Close() {
    run.Button(std::string(SettingsPath) + "CloseButton").Click();
    run.loop.Run(2);
  }
  engine::Toggle& Sound() { return run.Get<engine::Toggle>(std::string(SettingsPath) + "SoundToggle"); }
  std::string Caption() { return run.Label(std::string(SettingsPath) + "SoundText").Text(); }

  // Must stay above run: members are initialised in this order, and run's options already need the
  // folder's path.
  testsupport::TempDir temp;
  ScreensRun run;
};

TEST(SettingsPageTest, ShowingMovesThePagerToTheCurrentLocaleAndReselectsItOnceItSettlesThere) {
  // Panel numbers follow the order of the locales: en 0, es 1, ru 2, pt-BR 3.
  const std::pair<const char*, int> cases[] = {{"en", 0}, {"ru", 2}, {"pt-BR", 3}};
  for (const auto& [code, panel] : cases) {
    SCOPED_TRACE(code);
    SettingsRun settings;
    settings.Select(code);
    // With the key gone from the file, finding it after Open can only mean that opening the popup
    // wrote it.
    settings.ForgetSavedLocale();
    settings.Open();
    EXPECT_EQ(settings.run.Pager().CenteredPanel(), panel);
    EXPECT_EQ(settings.Selected(), code);
    // Resting on panel 0 at start, the pager settles on another panel only for a locale other than
    // the first; arriving there selects that locale again and saves it.
    if (panel == 0) {
      EXPECT_FALSE(settings.Saved().HasKey(LocaleKey));
    } else {
      EXPECT_EQ(settings.Saved().GetString(LocaleKey), code);
    }

    // Shown again while resting on the current locale's panel: nothing is selected or written.
    settings.Close();
    settings.ForgetSavedLocale();
    settings.Open();
    EXPECT_EQ(settings.run.Pager().CenteredPanel(), panel);
    EXPECT_FALSE(settings.Saved().HasKey(LocaleKey));
  }
}

TEST(SettingsPageTest, ASwipeSwitchesTheLanguageAsSoonAsThePanelIsCentredAndSavesIt) {
  SettingsRun settings;
  settings.Open();
  ASSERT_EQ(settings.Selected(), "en");
  engine::HorizontalScrollSnap& pager = settings.run.Pager();
  // A drag of 700 to the left at constant height, which brings in the panel to the right, from 0
  // to 1.
  settings.run.Drag({900, 960}, {200, 960});
  // Stops at the first frame that has another panel centred, so the checks below see that very
  // moment. The limit of 10 ends the wait if the pager never moves.
  ASSERT_TRUE(settings.run.RunUntil([&] { return pager.CenteredPanel() != 0; }, 10));
  // The same frame the panel came to rest: no confirmation, no further step.
  EXPECT_EQ(pager.CenteredPanel(), 1);
  EXPECT_EQ(settings.Selected(), "es");
  EXPECT_EQ(settings.Saved().GetString(LocaleKey), "es");
  EXPECT_EQ(settings.Caption(), "Sonido activado") << "the sound caption follows the language";
}

TEST(SettingsPageTest, APanelCountOtherThanTheLocaleCountIsLoggedAndTheListedLocalesStillWork) {
  struct Case {
    int panels;
    const char* logged;  // null: nothing
  };
  // The message gives the panels first and the locales second: with 5 panels against the 4 locales
  // it ends in "5 4".
  const Case cases[] = {{4, nullptr}, {5, "Language scroll snap child count not equals lang codes count -> 5 4"},
                        {3, "Language scroll snap child count not equals lang codes count -> 3 4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panels);
    SettingsRun settings({.languagePanels = c.panels});
    settings.Open();
    // Counts the message without its numbers, so a second report with other numbers would be
    // noticed too.
    const std::size_t mismatches = settings.run.log.Count("Language scroll snap child count not equals lang codes count");
    if (c.logged) {
      EXPECT_EQ(LinesEndingWith(settings.run.log, engine::LogLevel::Error, c.logged), 1u);
      EXPECT_EQ(mismatches, 1u);
    } else {
      EXPECT_EQ(mismatches, 0u);
    }
    // Selected while the popup is already open; showing it again is what sends the pager there.
    // Panel 2 exists even in the case with 3 panels.
    settings.Select("ru");
    settings.run.Windows().ShowSettingsPopup();
    settings.run.SettlePager();
    EXPECT_EQ(settings.run.Pager().CenteredPanel(), 2);
    EXPECT_EQ(settings.Saved().GetString(LocaleKey), "ru");
  }

  // The fifth panel stands for no locale: reaching it chooses nothing.
  SettingsRun settings({.languagePanels = 5});
  settings.Open();
  // Panels count from 0, so 4 is the fifth.
  settings.run.Pager().GoToPanel(4);
  settings.run.SettlePager();
  EXPECT_EQ(settings.run.Pager().CenteredPanel(), 4);
  EXPECT_EQ(settings.Selected(), "en");
  EXPECT_TRUE(settings.run.log.Contains(engine::LogLevel::Error, "Language panel without a locale -> 4"));
}

TEST(SettingsPageTest, ACurrentLocaleThatIsNotListedIsReplacedByTheFirstAndSaved) {
  SettingsRun settings;
  // Starts the pager on panel 2, so ending on panel 0 shows that the reset moved it.
  settings.Select("ru");
  settings.Open();
  // Never added to the list, and selected by its address. It has to outlive its selection, which
  // ends when the popup puts "en" in its place.
  engine::Locale stray{"xx", "Stray"};
  settings.Locales().SelectLocale(&stray);
  settings.ForgetSavedLocale();
  // Not Open(), which would let the pager settle first and hide whether the reset happens at once.
  settings.run.Windows().ShowSettingsPopup();
  EXPECT_EQ(LinesEndingWith(settings.run.log, engine::LogLevel::Warning, "Unknown lang code -> xx\nResetting to default"),
            1u);
  EXPECT_EQ(settings.Selected(), "en") << "at once";
  EXPECT_EQ(settings.Saved().GetString(LocaleKey), "en");
  settings.run.SettlePager();
  EXPECT_EQ(settings.run.Pager().CenteredPanel(), 0);
  EXPECT_EQ(settings.Selected(), "en");
}

TEST(SettingsPageTest, TheSoundToggleSwitchesTheSoundWithItsCaptionAndClicksOnlyWhenSwitchedOn) {
  SettingsRun settings;
  settings.Select("es");
  // Opened and closed a few times first: each opening attaches the handler once.
  for (int i = 0; i < 3; ++i) {
    settings.Open();
    settings.Close();
  }
  settings.Open();
  ASSERT_TRUE(app::SoundsManager::IsSoundOn());

  struct Step {
    bool on;
    const char* caption;
    int stored;
    std::size_t clicks;
  };
  // Two full rounds: switching off stores 0 and adds no click, switching on stores 1 and adds one.
  // A handler attached more than once by the openings above would show up here as a wrong state or
  // extra clicks.
  const Step steps[] = {{false, "Sonido desactivado", 0, 0}, {true, "Sonido activado", 1, 1},
                        {false, "Sonido desactivado", 0, 0}, {true, "Sonido activado", 1, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.caption);
    const std::size_t before = settings.run.Clicks();
    settings.Sound().Click();
    EXPECT_EQ(app::SoundsManager::IsSoundOn(), step.on);
    EXPECT_EQ(settings.Caption(), step.caption);
    // The fallback of -1 matches no step, so a missing key fails the check.
    EXPECT_EQ(settings.run.loop.Prefs().GetInt(app::SoundsManager::SoundKey, -1), step.stored);
    EXPECT_EQ(settings.run.Clicks() - before, step.clicks);
  }
}

TEST(SettingsPageTest, AtStartTheToggleFollowsTheStoredSoundSwitch) {
  struct Case {
    int stored;
    bool on;
    const char* caption;
  };
  // Of these values -1 and 1 start with the sound on, 0 and 7 with it off: being nonzero is not
  // enough.
  const Case cases[] = {{-1, true, "Sound on"}, {1, true, "Sound on"}, {0, false, "Sound off"}, {7, false, "Sound off"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SettingsRun settings({.storedSound = c.stored});
    settings.Open();
    EXPECT_EQ(settings.Sound().IsOn(), c.on);
    EXPECT_EQ(settings.Caption(), c.caption);
    EXPECT_EQ(settings.run.Clicks(), 0u) << "the toggle follows the switch without a click";
  }
}

}  // namespace
