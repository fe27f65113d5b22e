#pragma once
// A run for the mod screen tests: a small application scene loaded from layout data with the real
// composition root, window manager, screen bases, menu bar, watch-ad offer and message popup, the
// mod screens under test, and the real installer bridge over the desktop plugin (InstallerTestRun).
// Only the ads manager is a test double: its networks are outside this machine.
#include <memory>
#include <string>
#include <vector>

#include "engine/Container.h"
#include "services/catalogue/InstallerTestRun.h"
#include "support/HoldingAdsManager.h"
#include "support/ScreenRunBase.h"

namespace app {
class InstallScreenController;
}  // namespace app

namespace modstest {

// What the rewarded ad does when the watch-ad offer asks for one.
enum class RewardedOutcome { Completed, Failed, ClosedEarly };

class FakeAdsManager : public testsupport::HoldingAdsManager {
 public:
  void ShowBannerAd() override { bannerShown = true; }
  void HideBannerAd() override { bannerShown = false; }
  void ShowRewardedAdsCombined(engine::Action onResult, engine::Action onFail) override;
  void LoadAdmobInterstitial(bool, engine::Action onFinish) override {
    if (onFinish) onFinish();
  }
  bool NeedShowConsent() const override { return false; }

  bool bannerShown = false;
  int rewardedRequests = 0;
  RewardedOutcome rewarded = RewardedOutcome::Completed;
};

// One description screen's gallery: the viewport width and the first and last pictures' widths.
struct Gallery {
  float viewport = 1080;
  float first = 900;
  float last = 601;
};

class ModScreensRun : public testsupport::InstallerTestRun, public testsupport::ScreenRunBase {
 public:
  static constexpr const char* ScreensPath = "Canvas/Screens";
  static constexpr const char* InstallPath = "Canvas/Screens/Install";
  static constexpr const char* MessagePath = "Canvas/Screens/Message";
  static constexpr const char* SavingPath = "Canvas/Screens/Saving";
  static constexpr const char* VersionsPath = "Canvas/Screens/Versions";
  static constexpr const char* WatchAdPath = "Canvas/Screens/WatchAd";
  static constexpr const char* MainPath = "Canvas/Screens/Main";
  static constexpr const char* ImportPopupPath = "Canvas/Popups/Import";
  // Mod ids of the catalogue: one whose packaged file is missing, and the one of the worked
  // save-name example.
  static constexpr int MissingFileMod = 2;
  static constexpr int CastleBlocksMod = 4;

  static const std::vector<std::string>& CatalogueFiles();
  // One description screen per catalogue entry.
  static std::vector<Gallery> DefaultGalleries() { return std::vector<Gallery>(CatalogueFiles().size()); }
  static std::string DescriptionPath(int id) { return std::string(ScreensPath) + "/Description" + std::to_string(id); }

  // Loads the scene, runs its first frame, shows the mod list and lets the application core
  // register the save handlers with the bridge.
  explicit ModScreensRun(const std::vector<Gallery>& galleries = DefaultGalleries(),
                         std::unique_ptr<engine::Clock> clock = std::make_unique<engine::SimulatedClock>());

  engine::Container container;

  // A tap on the button at `path`.
  void Click(const std::string& path);
  bool Visible(const std::string& path) { return Object(path).ActiveInHierarchy(); }
  // The visible screens by name.
  std::vector<std::string> VisibleScreens();
  // The text of the message popup while it is shown, else empty.
  std::string ShownMessage();
  FakeAdsManager& Ads();
  app::InstallScreenController& Install();
};

}  // namespace modstest
