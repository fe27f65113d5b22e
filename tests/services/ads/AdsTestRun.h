#pragma once
// Runs for the ads tests: a main loop on the simulated clock (1/60 s per frame) with a fixed
// wall-clock start, the ad stand-ins' behaviour set through the run's settings, and (ManagerRun)
// the ads manager on its own object with an application core injected.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppCore.h"
#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "platform/AdMobSdk.h"
#include "platform/VantorSdk.h"
#include "services/ads/AdsManager.h"

namespace adstest {

using SettingList = std::vector<std::pair<std::string, nlohmann::json>>;

inline constexpr const char* BannerUnit = "unit-banner";
inline constexpr const char* InterstitialUnit = "unit-interstitial";
inline constexpr const char* RewardedUnit = "unit-rewarded";
inline constexpr const char* GameId = "vantor-game";
inline constexpr const char* VantorInterstitial = "Interstitial_Android";
inline constexpr const char* VantorRewarded = "Rewarded_Android";
inline constexpr const char* VantorBanner = "Banner_Android";

class AdsRun {
 public:
  explicit AdsRun(const SettingList& settings = {});

  engine::MainLoop loop;
  engine::LogCapture log;

  void Set(const std::string& key, nlohmann::json value);
  void Frames(int count) { loop.Run(count); }
  // Ticks until `done` holds after a frame; false when `maxSeconds` of frame time pass first.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30);
  double Time() const { return loop.GetTime().time; }
  std::uint64_t Frame() const { return loop.GetTime().frameCount; }
  engine::WallClock::time_point Now() const { return loop.GetTime().Now(); }
  // Makes the wall clock read `target` in this frame without moving frame time, so ads keep
  // loading as they were.
  void SetWallClock(engine::WallClock::time_point target);

  platform::AdMobSdk& Admob() { return platform::AdMobSdk::Get(); }
  platform::VantorSdk& Vantor() { return platform::VantorSdk::Get(); }
  // The full-screen test ad on screen on either network, and which network shows it ("" for none).
  std::string ShowingNetwork();
};

class ManagerRun : public AdsRun {
 public:
  explicit ManagerRun(const SettingList& settings = {}, float popupDelay = 3.0f);

  app::AppCore appCore;
  engine::Container container;
  app::AdsManager* manager = nullptr;
  // The wall-clock moment of the manager's start-up (its gate clock starts there).
  engine::WallClock::time_point startedAt;

  // Runs the first frame: the manager's start-up.
  void Start();
  // Start-up, then enough time for every first load of both networks (default behaviour: 1 s).
  void StartAndSettle();
  // Asks for an interstitial `secondsAfter` past `origin` on the wall clock and returns the
  // elapsed time that the gate logged ("CTD: <value>").
  std::string GateReading(engine::WallClock::time_point origin, double secondsAfter, engine::Action onFinish = {});
};

std::chrono::system_clock::duration Seconds(double seconds);

}  // namespace adstest
