#pragma once
// An application scene for the screens of this folder, loaded from layout data with the real
// composition root, window manager, pages, menu bar and screens, on a 1080 x 1920 canvas with
// pointer input. The ad networks are outside this machine, so the ads manager is a stand-in that
// journals what it was asked and lets the test decide when an interstitial or the start-up
// preload ends. Four locales (en, es, ru, pt-BR) with the captions the screens show.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/ui/Label.h"
#include "framework/BaseScreenController.h"
#include "framework/ScreenHooks.h"
#include "support/HoldingAdsManager.h"
#include "support/ScreenRunBase.h"

namespace engine {
class HorizontalScrollSnap;
}  // namespace engine

namespace screenstest {

class FakeAdsManager : public testsupport::HoldingAdsManager {
 public:
  void ShowBannerAd() override { journal.emplace_back("banner on"); }
  void HideBannerAd() override { journal.emplace_back("banner off"); }
  // Runs the continuation at once when the run's first preload is over, else keeps it.
  void LoadAdmobInterstitial(bool withShow, engine::Action onFinish) override;
  void FinishPreload();

  std::vector<std::string> journal;
  bool preloadDone = false;
  engine::Action pendingPreload;

 protected:
  void InterstitialAsked() override { journal.emplace_back("interstitial"); }
};

// The consent screen as far as the loading screen sees it: accept hides it and runs the
// continuation.
class ConsentStub : public app::BaseScreenController, public app::ConsentScreenHook {
 public:
  engine::Action OnConsentClose() const override { return onConsentClose; }
  void SetOnConsentClose(engine::Action value) override { onConsentClose = std::move(value); }
  void Accept();

 private:
  engine::Action onConsentClose;
};

// Counts how often its object was shown, not counting the load (every page is active at load).
class EnableCounter : public engine::Component {
 public:
  int count = 0;

 protected:
  void OnEnable() override {
    if (loaded) ++count;
    loaded = true;
  }

 private:
  bool loaded = false;
};

struct RunOptions {
  double frameDelta = 1.0 / 60.0;
  float popupDelay = 3;
  // The loading screen is part of the scene (it takes the first frames and opens the main screen).
  bool withLoading = false;
  // Both consent choices stored.
  bool consentGiven = true;
  bool preloadDone = false;
  int languagePanels = 4;
  // Preferences on disk; empty keeps them in memory.
  std::filesystem::path prefsFile;
  // Preference "sound" before start (absent when negative).
  int storedSound = -1;
  std::vector<std::pair<std::string, nlohmann::json>> settings;
};

class ScreensRun : public testsupport::ScreenRunBase {
 public:
  static constexpr const char* ScreensPath = "Canvas/Screens/";
  static constexpr const char* LoadingText = "Loading";

  // Loads the scene and runs its first frame.
  explicit ScreensRun(const RunOptions& options = {});
  ~ScreensRun();

  engine::LogCapture log;
  engine::MainLoop loop;
  engine::Container container;

  engine::SceneObject& Screen(const std::string& name) { return Object(ScreensPath + name); }

  FakeAdsManager& Ads();
  engine::HorizontalScrollSnap& Pager();
  engine::Label& Label(const std::string& path) { return Get<engine::Label>(path); }

  // Screens whose object is active in the hierarchy.
  std::set<std::string> Visible();
  std::string ActiveNow() const;
  double Time() const { return loop.GetTime().time; }
  // Ticks until `done` holds after a frame; false when `maxSeconds` of frame time pass first.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30);
  // Ticks until the language pager has come to rest.
  void SettlePager();
  // Press at `from`, move to `to` over a few frames, release (canvas points).
  void Drag(engine::Vec2 from, engine::Vec2 to);
};

}  // namespace screenstest
