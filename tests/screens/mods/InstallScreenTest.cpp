// The install screen in a small application scene: the preparation count, the two install routes
// over the real installer bridge and desktop plugin, and which mod an install is for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ModScreensRun.h"
#include "engine/Time.h"
#include "platform/GameDataFolder.h"
#include "platform/GameFolderLock.h"
#include "platform/PackageFixtures.h"
#include "engine/ui/Label.h"
#include "framework/WindowsManager.h"
#include "screens/general/ImportPopupController.h"
#include "screens/mods/InstallScreenController.h"
#include "support/TempDir.h"

namespace {

using modstest::ModScreensRun;

const std::string Install = ModScreensRun::InstallPath;
const std::string Overlay = Install + "/Overlay";
const std::string SafeZone = Install + "/SafeZone";
const std::string Progress = Overlay + "/Progress";
const std::string AutoButton = SafeZone + "/InstallButton";
const std::string ManualButton = SafeZone + "/InstallManuallyButton";

// The description screen of `id`, then its install screen, past the preparation.
void OpenInstallScreen(ModScreensRun& run, int id) {
  run.Windows().ShowAppDescriptionScreen(id);
  run.Windows().ShowInstallModScreen(id);
  run.loop.RunFor(app::InstallScreenController::PrepareSeconds + 0.1);
}

bool LoggedLine(const ModScreensRun& run, const std::string& text) {
  const auto lines = run.log.Lines();
  return std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& line) { return line.text == text; });
}

TEST(InstallScreenTest, PreparationCountsUpForThreeSecondsAtSixtyFrames) {
  ModScreensRun run;
  run.Windows().ShowInstallModScreen(0);
  const double shownAt = run.loop.GetTime().time;
  auto& label = run.Get<engine::Label>(Progress);
  // The label of every frame while the overlay is up, the frame of showing first.
  std::vector<std::string> shown{label.Text()};
  while (run.Visible(Overlay) && shown.size() < 1000) {
    EXPECT_FALSE(run.Visible(SafeZone)) << "frame " << shown.size();
    run.loop.Tick();
    if (run.Visible(Overlay)) shown.push_back(label.Text());
  }
  const double swappedAfter = run.loop.GetTime().time - shownAt;

  ASSERT_GE(shown.size(), 3U);
  EXPECT_EQ(shown[0], "00%");
  EXPECT_EQ(shown[1], "00%");
  EXPECT_EQ(shown[2], "01%");
  EXPECT_EQ(shown.back(), "99%");
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the count never goes down";
  EXPECT_NEAR(swappedAfter, app::InstallScreenController::PrepareSeconds, 2.0 / 60);
  EXPECT_TRUE(run.Visible(SafeZone));
}

TEST(InstallScreenTest, ShowingAgainAfterHidingMidwayRestartsThePreparation) {
  ModScreensRun run;
  run.Windows().ShowInstallModScreen(0);
  run.loop.RunFor(1.5);
  auto& label = run.Get<engine::Label>(Progress);
  const int halfway = std::stoi(label.Text());
  EXPECT_GE(halfway, 48);
  EXPECT_LE(halfway, 51);

  run.Windows().HideInstallModScreen();
  run.loop.Tick();
  run.Windows().ShowInstallModScreen(-1);
  EXPECT_EQ(label.Text(), "00%");
  EXPECT_TRUE(run.Visible(Overlay));
  EXPECT_FALSE(run.Visible(SafeZone));
  // The first showing's count would have ended by now.
  run.loop.RunFor(2.0);
  EXPECT_TRUE(run.Visible(Overlay));
  run.loop.RunFor(1.1);
  EXPECT_FALSE(run.Visible(Overlay));
  EXPECT_TRUE(run.Visible(SafeZone));
}

// -1 keeps the mod of the previous showing; without any, the first mod.
TEST(InstallScreenTest, InitializeMinusOneKeepsThePreviousMod) {
  struct Case {
    std::vector<int> shownWith;
    int installs;
    const char* logLine;
  };
  const Case cases[] = {
      {{-1}, 0, "01_GlowTorches.mcaddon GlowTorches .mcaddon"},
      {{4}, 4, "7_CastleBlocks.zip CastleBlocks .zip"},
      {{4, -1}, 4, "7_CastleBlocks.zip CastleBlocks .zip"},
      {{4, 3, -1}, 3, "12_Forest_Pack.hd.zip Forest_Pack.hd .zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.shownWith));
    ModScreensRun run;
    for (int id : c.shownWith) {
      run.Windows().ShowInstallModScreen(id);
      run.loop.RunFor(app::InstallScreenController::PrepareSeconds + 0.1);
      run.Windows().HideInstallModScreen();
    }
    run.Windows().ShowInstallModScreen(-1);
    run.loop.RunFor(app::InstallScreenController::PrepareSeconds + 0.1);
    EXPECT_EQ(run.Install().ModId(), c.installs);
    run.Click(ManualButton);
    EXPECT_TRUE(LoggedLine(run, c.logLine));
  }
}

enum class Route { Automatic, Manual };

// Both routes to their end, on a device with or without the game, and when the file cannot be
// staged or the plugin cannot save it.
TEST(InstallScreenTest, EachRouteEndsInWhatTheUserIsTold) {
  struct Case {
    const char* name;
    Route route;
    int mod;
    bool gameInstalled;
    bool saveFolderBlocked;
    const char* logLine;  // manual route: file name, space, save name
    bool savingShown;     // the saving popup right after the tap
    const char* message;  // shown in the end; "" for none
    const char* savedAs;  // in the save folder in the end; "" for nothing
    bool opened;          // handed to the file opener
  };
  const Case cases[] = {
      {"automatic", Route::Automatic, 0, true, false, "", false, "", "", true},
      {"automatic without the game", Route::Automatic, 0, false, false, "", false, "Minecraft is not installed", "",
       false},
      {"automatic, staging fails", Route::Automatic, ModScreensRun::MissingFileMod, true, false, "", false,
       "The mod could not be installed", "", false},
      {"manual", Route::Manual, ModScreensRun::CastleBlocksMod, true, false, "7_CastleBlocks.zip CastleBlocks .zip",
       true, "File saved", "CastleBlocks .zip", false},
      {"manual without the game", Route::Manual, 0, false, false, "01_GlowTorches.mcaddon GlowTorches .mcaddon", true,
       "File saved", "GlowTorches .mcaddon", false},
      {"manual, the plugin cannot save", Route::Manual, 0, true, true, "01_GlowTorches.mcaddon GlowTorches .mcaddon",
       true, "File not saved", "", false},
      {"manual, staging fails", Route::Manual, ModScreensRun::MissingFileMod, true, false,
       "03_Missing.mcaddon Missing .mcaddon", true, "File not saved", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModScreensRun run;
    run.settings.Set("game.installed", c.gameInstalled ? "true" : "false");
    if (c.saveFolderBlocked) {
      run.temp.WriteFile("blocked", "a file where the save folder should be");
      run.settings.Set("saveFolder", (run.temp / "blocked").string());
    }
    OpenInstallScreen(run, c.mod);
    const std::size_t clicks = run.Clicks();

    run.Click(c.route == Route::Automatic ? AutoButton : ManualButton);
    EXPECT_EQ(run.Clicks(), clicks + 1);
    EXPECT_EQ(run.Visible(ModScreensRun::SavingPath), c.savingShown);
    if (*c.logLine) {
      EXPECT_TRUE(LoggedLine(run, c.logLine));
    }
    if (*c.message) {
      ASSERT_TRUE(run.TickUntil([&] { return !run.ShownMessage().empty(); }));
    } else {
      run.loop.Run(10);
    }
    if (c.opened) {
      ASSERT_TRUE(run.WaitForOpenerCalls(1));
    }

    EXPECT_EQ(run.ShownMessage(), c.message);
    EXPECT_FALSE(run.Visible(ModScreensRun::SavingPath));
    EXPECT_TRUE(run.Visible(Install));
    const std::string staged = (run.StagingFolder() / ModScreensRun::CatalogueFiles()[c.mod]).string();
    EXPECT_EQ(run.recorder.Calls(),
              c.opened ? std::vector<std::vector<std::string>>{{staged}} : std::vector<std::vector<std::string>>{});
    EXPECT_EQ(testsupport::FolderEntries(run.SaveFolder()),
              *c.savedAs ? std::vector<std::string>{c.savedAs} : std::vector<std::string>{});
  }
}

// Steps like the simulated clock, but as a window's does not: the frames never wait for work
// outside the loop.
class WindowClock final : public engine::Clock {
 public:
  double NextDelta() override { return 1.0 / 60.0; }
  bool Simulated() const override { return false; }
};

// With the game folder found, the automatic install imports the packaged add-on itself. That
// import runs on a worker thread: while it waits for the game folder (held here, as another
// ModBay would), the window goes on drawing frames and shows no message; once it is let go the
// add-on lands in the game and the message says so. Taking longer than the progress delay, it
// shows its progress in the import popup meanwhile, which closes before the message.
TEST(InstallScreenTest, TheAutomaticImportRunsBesideTheFramesAndItsResultArrives) {
  ModScreensRun run(ModScreensRun::DefaultGalleries(), std::make_unique<WindowClock>());
  const std::filesystem::path game = run.temp / "game/com.mojang";
  std::filesystem::create_directories(game);
  run.settings.Set(std::string(platform::GameDataFolderKey), game.string());
  run.settings.Set("fileOpener", "auto");
  fixtures::LargeAddon addon(200, 4, 256 << 10);
  fixtures::WriteZip(run.temp / "packaged/addons" / ModScreensRun::CatalogueFiles()[0], addon.entries);
  OpenInstallScreen(run, 0);
  {
    platform::GameFolderLock held(game);
    run.Click(AutoButton);
    const double start = run.loop.GetTime().time;
    run.loop.Run(40);
    EXPECT_GT(run.loop.GetTime().time, start + 0.5);
    EXPECT_EQ(run.ShownMessage(), "");
    EXPECT_TRUE(testsupport::FolderEntries(game / "behavior_packs").empty());
    auto& popup = run.Get<app::ImportPopupController>(ModScreensRun::ImportPopupPath);
    ASSERT_TRUE(run.TickUntil([&] { return popup.CurrentMode() == app::ImportPopupController::Mode::Progress; }));
    EXPECT_TRUE(run.Visible(ModScreensRun::ImportPopupPath));
    EXPECT_EQ(run.ShownMessage(), "");
  }
  ASSERT_TRUE(run.TickUntil([&] { return !run.ShownMessage().empty(); }));
  EXPECT_EQ(run.ShownMessage(), "The add-on is in the game");
  EXPECT_EQ(testsupport::FolderEntries(game / "behavior_packs").size(), 1u);
  EXPECT_EQ(testsupport::FolderEntries(game / "resource_packs").size(), 1u);
  EXPECT_TRUE(run.recorder.Calls().empty());
  EXPECT_FALSE(run.Visible(ModScreensRun::ImportPopupPath));
}

}  // namespace
