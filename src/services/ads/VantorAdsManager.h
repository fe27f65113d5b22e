#pragma once
// The adapter over the second ad network (Vantor) for the ads manager: initialises the SDK,
// preloads the interstitial and rewarded placements a second after creation, shows and hides the
// network's banner, shows a full-screen placement with a completion callback and tells whether one
// can be shown. It is also the SDK's listener. One readiness flag serves all full-screen
// placements: any load makes it true, any show that ends or fails makes it false.
// A show that cannot start or that fails is reported as completed, so the caller always goes on.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/RoutineJob.h"
#include "platform/VantorSdk.h"

namespace app {

class VantorAdsManager : public platform::VantorInitializationListener,
                         public platform::VantorLoadListener,
                         public platform::VantorShowListener {
 public:
  using ShowCallback = std::function<void(platform::VantorShowCompletionState)>;

  static constexpr std::string_view BannerPlacement = "Banner_Android";
  static constexpr std::string_view InterstitialPlacement = "Interstitial_Android";
  static constexpr std::string_view RewardedPlacement = "Rewarded_Android";
  static constexpr std::string_view BannerFailWarning = "->>>> OnLoadBannerFail reason : ";
  // A full-screen load that fails is tried again after a delay that doubles with each failure in a
  // row, up to the longest; a load that succeeds starts the count again. Without network (or with
  // an SDK that would not start) this costs a few requests a minute, not two a frame.
  static constexpr double FirstRetrySeconds = 1.0;
  static constexpr double LongestRetrySeconds = 60.0;

  explicit VantorAdsManager(std::string androidAdsID, bool isTestMode = false);
  ~VantorAdsManager() override;
  VantorAdsManager(const VantorAdsManager&) = delete;
  VantorAdsManager& operator=(const VantorAdsManager&) = delete;

  virtual void ShowBanner();
  virtual void HideBanner();
  virtual bool IsVideoAdReady(std::string_view type) const;
  virtual void ShowVantorAd(std::string_view type, ShowCallback callback);
  bool IsAdsReady() const { return isAdsReady; }

  // SDK listener callbacks.
  void OnInitializationComplete() override;
  void OnInitializationFailed(platform::VantorInitializationError error, const std::string& message) override;
  void OnVantorAdsAdLoaded(const std::string& placementId) override;
  void OnVantorAdsFailedToLoad(const std::string& placementId, platform::VantorLoadError error,
                               const std::string& message) override;
  void OnVantorAdsShowFailure(const std::string& placementId, platform::VantorShowError error,
                              const std::string& message) override;
  void OnVantorAdsShowStart(const std::string& placementId) override;
  void OnVantorAdsShowClick(const std::string& placementId) override;
  void OnVantorAdsShowComplete(const std::string& placementId,
                               platform::VantorShowCompletionState showCompletionState) override;

 private:
  engine::Routine LoadAdJob(double delay = 1.0);
  void OnLoadBannerSuccess();
  void OnLoadBannerFail(const std::string& message);
  // Runs the pending show callback once with `state` and forgets it.
  void FinishShow(platform::VantorShowCompletionState state);
  engine::Routine RetryLoadJob(std::string placementId, double delay);

  // The retry of one full-screen placement: the delay its next failure waits, and the pending retry.
  struct Retry {
    double delay = FirstRetrySeconds;
    bool pending = false;
    engine::RoutineJob job;
  };
  Retry& RetryOf(std::string_view placementId);

  ShowCallback showAdsCallback;
  bool isAdsReady = false;

  platform::VantorSdk* sdk;
  // Kept only so that an adapter going away stops its pending first loads.
  engine::RoutineJob loadJob;
  Retry interstitialRetry;
  Retry rewardedRetry;
  // Banner callbacks held by the SDK reach the adapter only while it exists.
  std::shared_ptr<VantorAdsManager*> self = std::make_shared<VantorAdsManager*>(this);
};

}  // namespace app
