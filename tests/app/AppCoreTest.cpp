/*
 * Tests the core object in a small real scene: the stored sound switch and language at start,
 * catalogue look-ups, and how a save ends. CoreObject builds the scene with SaveEndingProbe bound
 * as the window manager, and the probe records each ending and its thread for the tests to
 * compare. The install tests send saves through the plugin instead of calling the core, so they
 * have to run frames until the report arrives.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "app/AppCore.h"
#include "engine/Audio.h"
#include "engine/Container.h"
#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "framework/WindowsManager.h"
#include "services/SoundsManager.h"
#include "services/catalogue/InstallerTestRun.h"
#include "services/catalogue/ModDescriptionsSO.h"

namespace {

using app::AppCore;
using app::SavingResult;
using app::SoundsManager;

// Stands outside the scene: only how a save ends is looked at here, and on which thread.
class SaveEndingProbe : public app::WindowsManager {
 public:
  void HideSavingPopup(bool saved) override {
    endings.push_back(saved);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<bool> endings;
  std::vector<std::thread::id> threads;
};

// The core object as the scene bootstrap builds it: injection first, then the creation steps.
struct CoreObject {
  explicit CoreObject(engine::MainLoop& loop) {
    engine::Scene& scene = loop.GetScene();
    scene.BeginLoad();
    engine::SceneObject& object = scene.Root().CreateChild("AppCore");
    object.AddComponent<engine::AudioSource>();
    sounds = &object.AddComponent<SoundsManager>();
    core = &object.AddComponent<AppCore>();
    // Must come before FinishLoad, which injects from this container; a window manager bound later
    // would not reach the core.
    container.BindInstance<app::WindowsManager>(windows);
    scene.FinishLoad(container);
  }
  SaveEndingProbe windows;
  engine::Container container;
  SoundsManager* sounds = nullptr;
  AppCore* core = nullptr;
};

TEST(AppCoreStartTest, TheSoundSwitchComesFromTheStoredValueAndIsWrittenBack) {
  struct Case {
    std::optional<int> stored;
    bool on;
  };
  // An absent value counts as on and so does 1, while 7 and -1 count as off and are written back
  // as 0.
  const Case cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {7, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    engine::MainLoop loop;
    SoundsManager::SetIsSoundOn(!c.on);  // the opposite in memory, as an earlier run may leave it
    loop.Prefs().DeleteAll();
    if (c.stored) loop.Prefs().SetInt(SoundsManager::SoundKey, *c.stored);
    CoreObject object(loop);
    EXPECT_EQ(SoundsManager::IsSoundOn(), c.on);
    // In the absent case nothing has set the key since DeleteAll, so its presence shows that the
    // start itself stored it.
    ASSERT_TRUE(loop.Prefs().HasKey(SoundsManager::SoundKey));
    EXPECT_EQ(loop.Prefs().GetInt(SoundsManager::SoundKey), c.on ? 1 : 0);
  }
}

TEST(AppCoreStartTest, AStoredLocaleCodeSelectsThatLocaleOnTheFirstFrame) {
  struct Case {
    std::optional<std::string> stored;
    const char* selected;
  };
  const Case cases[] = {{std::nullopt, "de"}, {"pt-BR", "pt-BR"}, {"en", "en"}, {"xx", "de"}, {"", "de"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("absent"));
    engine::LogCapture log;
    engine::MainLoop loop;
    engine::Localization& locales = loop.Locales();
    // The default is en while the selection is de, so a stored code that is not found shows that
    // the selection is kept and not replaced by the default.
    locales.SetDefaultLocale(&locales.AddLocale("en", "English"));
    locales.AddLocale("pt-BR", "Português");
    // The service's own selection, as from the system language.
    locales.SelectLocale(&locales.AddLocale("de", "Deutsch"));
    if (c.stored) loop.Prefs().SetString(AppCore::LocaleKey, *c.stored);
    CoreObject object(loop);
    EXPECT_EQ(locales.SelectedLocale()->code, "de");  // nothing before the first frame
    loop.Tick();
    EXPECT_EQ(locales.SelectedLocale()->code, c.selected);
    // The warning is expected exactly when a code was stored that no locale has; an absent code
    // stays silent.
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "Unknown stored locale"),
              c.stored && locales.FindLocale(*c.stored) == nullptr);
  }
}

TEST(AppCoreTest, CatalogueLookUpsAndTheFirstAdRunFlag) {
  engine::MainLoop loop;
  CoreObject object(loop);
  AppCore& core = *object.core;
  EXPECT_TRUE(core.IsFirstAdRun());
  core.SetIsFirstAdRun(false);
  EXPECT_FALSE(core.IsFirstAdRun());
  EXPECT_EQ(core.GetWindowsManager(), &object.windows);

  // No catalogue is set yet. std::out_of_range derives from std::logic_error, so a caller that
  // catches the latter gets this case and a bad id alike.
  EXPECT_THROW(core.GetModDescription(0), std::logic_error);
  app::ModDescription first;
  first.fileName = "1_A.mcpack";
  app::ModDescription second;
  second.fileName = "2_B.mcpack";
  core.SetModDescriptions(std::make_shared<app::ModDescriptionsSO>(std::vector{first, second}));
  EXPECT_EQ(core.GetModDescription(0).fileName, "1_A.mcpack");
  // The save name drops the leading number with its underscore and has a space before the
  // extension: 2_B.mcpack becomes "B .mcpack".
  EXPECT_EQ(core.GetModDescription(1).GetSaveName(), "B .mcpack");
  EXPECT_THROW(core.GetModDescription(2), std::out_of_range);
  EXPECT_THROW(core.GetModDescription(-1), std::out_of_range);
}

TEST(AppCoreTest, ASaveEndsWithTheMessageForItsOutcome) {
  engine::LogCapture log;
  engine::MainLoop loop;
  CoreObject object(loop);
  AppCore& core = *object.core;
  // None ends as saved too; of the three, Unsuccessful alone gives false.
  const std::pair<SavingResult, bool> cases[] = {
      {SavingResult::Successful, true}, {SavingResult::Unsuccessful, false}, {SavingResult::None, true}};
  std::vector<bool> expected;
  for (auto [status, saved] : cases) {
    core.SetSavingResult(status);
    expected.push_back(saved);
  }
  core.SavingSucceful();
  core.SavingUnssucceful("disk full");
  core.SavingSucceful();
  expected.insert(expected.end(), {true, false, true});
  // No frame ran since the calls, so each one must have ended the save directly and in order.
  EXPECT_EQ(object.windows.endings, expected);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Add-on not saved -> disk full"));
}

class AppCoreInstallTest : public ::testing::Test, public testsupport::InstallerTestRun {
 protected:
  // The bases are built first and then `object`, so the scene is already loaded when this body
  // writes the packaged file.
  AppCoreInstallTest() { WritePackaged("7_CastleBlocks.mcpack", "castle"); }
  void ManualSave() {
    app::MinecraftPlugin::Instance()->AddModFromAppManually("7_CastleBlocks.mcpack", "CastleBlocks .mcpack");
  }
  CoreObject object{loop};
};

TEST_F(AppCoreInstallTest, ThePluginsReportsReachTheCoreOnTheMainLoop) {
  loop.Tick();
  // One frame is too early: the installer object appears after CallbacksDelay has passed.
  EXPECT_EQ(loop.GetScene().Find("AddonInstaller"), nullptr);
  loop.RunFor(AppCore::CallbacksDelay);
  ASSERT_NE(loop.GetScene().Find("AddonInstaller"), nullptr);
  ASSERT_EQ(CallsOf("SetCallbacks").size(), 1U);

  std::vector<bool>& endings = object.windows.endings;
  ManualSave();
  ASSERT_TRUE(TickUntil([&] { return endings.size() == 1; }));
  EXPECT_EQ(endings, std::vector<bool>{true});

  // The desktop plugin cannot write into a file, so it reports an error.
  temp.WriteFile("blocked", "a file where the save folder should be");
  settings.Set("saveFolder", (temp / "blocked").string());
  ManualSave();
  ASSERT_TRUE(TickUntil([&] { return endings.size() == 2; }));
  EXPECT_EQ(endings, (std::vector<bool>{true, false}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Add-on not saved -> "));
  // The test's own thread ticks the loop, so an ending on any other thread would have bypassed it.
  for (std::thread::id thread : object.windows.threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(AppCoreInstallTest, ASaveEndingBeforeTheHandlersAreRegisteredReachesNoHandler) {
  loop.Tick();
  ManualSave();
  ASSERT_TRUE(TickUntil([&] { return log.Contains("ApplyMod has no callback to report to"); }));
  // Runs a little past the delay, so the handlers are registered by then; the earlier ending must
  // not be delivered to them late.
  loop.RunFor(AppCore::CallbacksDelay + 0.1);
  ASSERT_EQ(CallsOf("SetCallbacks").size(), 1U);
  EXPECT_TRUE(object.windows.endings.empty());
  // The save itself went through although nobody heard of its end.
  EXPECT_EQ(testsupport::FolderEntries(SaveFolder()), std::vector<std::string>{"CastleBlocks .mcpack"});
}

}  // namespace
