#pragma once
// A run for the consent, privacy and watch-ad screen tests: a small application scene loaded from
// layout data with the real composition root, window manager, screen bases, menu bar and ads
// manager (over the ad SDK stand-ins), on the simulated clock. A plain screen "Under" stands for
// the page the consent screen and the watch-ad offer open over (loading or description screen).
#include <filesystem>
#include <string>

#include "engine/Container.h"
#include "services/ads/AdsTestRun.h"
#include "support/ScreenRunBase.h"

namespace engine {
class Toggle;
}  // namespace engine

namespace adstest {

struct ScreensOptions {
  SettingList settings;
  // Preferences kept in this file (empty: in memory).
  std::filesystem::path prefsFile;
  // The consent toggles' states as the scene sets them.
  bool admobOn = false;
  bool vantorOn = false;
};

class ScreensRun : public AdsRun, public testsupport::ScreenRunBase {
 public:
  static constexpr const char* UnderPath = "Canvas/Screens/Under";
  static constexpr const char* ConsentPath = "Canvas/Screens/Consent";
  static constexpr const char* PrivacyPath = "Canvas/Screens/Privacy";
  static constexpr const char* WatchAdPath = "Canvas/Screens/WatchAd";

  // Loads the scene, runs its first frame and shows "Under" as the current page.
  explicit ScreensRun(const ScreensOptions& options = {});

  engine::Container container;

  engine::Toggle& Toggle(const std::string& path);
  app::AdsManager& Ads();
  bool Visible(const std::string& path) { return Object(path).ActiveInHierarchy(); }
  // Time for the first loads of both networks.
  void Settle() { loop.RunFor(3.0); }
};

}  // namespace adstest
