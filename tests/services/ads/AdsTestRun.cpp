/*
 * Drives the ads code frame by frame on simulated time, with settings that script how the ad
 * networks answer. The settings are stored in the loop's configuration while the run is being
 * built, before a test creates an adapter or the manager. A manager run then builds a scene, fills
 * the manager's fields, binds the core and finishes the load; the first tick starts the manager
 * up. From there tests move frame time by ticking, or shift the wall clock alone, and read results
 * from the SDK objects and the captured log.
 */
#include "AdsTestRun.h"

#include <chrono>

#include "engine/Settings.h"
#include "support/FieldValues.h"

namespace adstest {

// The cast cuts to the system clock's own tick, so 0.5 stays half a second.
std::chrono::system_clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

AdsRun::AdsRun(const SettingList& settings) {
  // A fixed start so that logged times and wall-clock arithmetic repeat exactly.
  loop.SetStartWallTime(engine::WallClock::time_point(std::chrono::seconds(1'700'000'000)));
  for (const auto& [key, value] : settings) Set(key, value);
}

void AdsRun::Set(const std::string& key, nlohmann::json value) { loop.Config().Set(key, std::move(value)); }

// The limit counts frame time, not real time. The condition is asked after a tick, so one that
// already holds still costs a frame, and a limit of 0 returns false without ticking.
bool AdsRun::RunUntil(const std::function<bool()>& done, double maxSeconds) {
  double end = Time() + maxSeconds;
  while (Time() < end) {
    loop.Tick();
    if (done()) return true;
  }
  return false;
}

// With 2 s of frame time gone, the start is put 2 s before the target.
void AdsRun::SetWallClock(engine::WallClock::time_point target) {
  // The same conversion Time::Now() makes, so that Now() reads `target` exactly.
  loop.SetStartWallTime(target - Seconds(loop.GetTime().time));
}

std::string AdsRun::ShowingNetwork() {
  if (Admob().ShowingAd()) return "admob";
  if (Vantor().ShowingAd()) return "vantor";
  return "";
}

ManagerRun::ManagerRun(const SettingList& settings, float popupDelay) : AdsRun(settings) {
  engine::Scene& scene = loop.GetScene();
  scene.BeginLoad();
  manager = &scene.Root().CreateChild("AdsManager").AddComponent<app::AdsManager>();
  testsupport::FieldValues::Apply(*manager, {{"popupDelay", popupDelay},
                                             {"admobAppKeys.AppId", "app-id"},
                                             {"admobAppKeys.BannerId", BannerUnit},
                                             {"admobAppKeys.InterstitialAdId", InterstitialUnit},
                                             {"admobAppKeys.RewardedAdId", RewardedUnit},
                                             {"admobAppKeys.NativeAdId", "native-id"},
                                             {"vantorAdsId", GameId}});
  // FinishLoad takes the container, so both bindings have to be made before it.
  container.BindInstance(appCore);
  container.BindAs<app::FirstAdRunFlag, app::AppCore>();
  scene.FinishLoad(container);
}

void ManagerRun::Start() {
  loop.Tick();
  // Read after the tick, so it is the wall time of the start-up frame itself.
  startedAt = Now();
}

void ManagerRun::StartAndSettle() {
  Start();
  loop.RunFor(3.0);
}

std::string ManagerRun::GateReading(engine::WallClock::time_point origin, double secondsAfter,
                                    engine::Action onFinish) {
  SetWallClock(origin + Seconds(secondsAfter));
  // Lines from earlier requests would otherwise be counted with this one's.
  log.Clear();
  manager->ShowAdmobInterstitial(std::move(onFinish));
  std::string reading = "(no CTD line)";
  std::size_t count = 0;
  for (const engine::LogLine& line : log.Lines()) {
    if (line.text.starts_with("CTD: ")) {
      reading = line.text.substr(5);
      ++count;
    }
  }
  // Exactly one line makes a reading: "CTD: 12.5" gives "12.5", while none or two give "(0 CTD
  // lines)" or "(2 CTD lines)", which no expected time can match.
  return count == 1 ? reading : "(" + std::to_string(count) + " CTD lines)";
}

}  // namespace adstest
