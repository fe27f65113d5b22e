/*
 * Turns the second network's SDK events into a ready check and one completion callback. The
 * constructor registers this object as the SDK's listener and starts a routine that loads both
 * full-screen placements after one second. Failed loads are retried with growing delays, and a
 * completed show reloads its placement before the caller hears of it. One ready flag and one
 * callback slot serve both placements, so a new show replaces the callback of the one before.
 */
#include "services/ads/VantorAdsManager.h"

#include <algorithm>

#include "engine/Log.h"

namespace app {

using platform::VantorShowCompletionState;

VantorAdsManager::VantorAdsManager(std::string androidAdsID, bool isTestMode) : sdk(&platform::VantorSdk::Get()) {
  sdk->Initialize(androidAdsID, isTestMode, this);
  loadJob = engine::RoutineJob::Make(LoadAdJob(1.0)).Start();
}

// The routines use this object after their waits, so they are stopped before it goes. The SDK is
// told to forget the listener only if the instance is still the one stored at construction, since
// the stored pointer may otherwise be stale.
VantorAdsManager::~VantorAdsManager() {
  loadJob.Kill();
  interstitialRetry.job.Kill();
  rewardedRetry.job.Kill();
  if (platform::VantorSdk::Instance() == sdk) sdk->ForgetListener(this);
}

engine::Routine VantorAdsManager::LoadAdJob(double delay) {
  co_await engine::WaitSeconds{delay};
  // Whether or not initialisation has completed: a load the SDK refuses is retried on failure.
  sdk->Load(std::string(InterstitialPlacement), this);
  sdk->Load(std::string(RewardedPlacement), this);
}

void VantorAdsManager::ShowBanner() {
  sdk->SetBannerPosition(platform::VantorBannerPosition::BottomCenter);
  // The banner may answer after this adapter is gone. The callbacks hold only a weak reference,
  // and when it no longer locks they do nothing.
  std::weak_ptr<VantorAdsManager*> weak = self;
  platform::VantorBannerLoadOptions options;
  options.loadCallback = [weak] {
    if (auto adapter = weak.lock()) (*adapter)->OnLoadBannerSuccess();
  };
  options.errorCallback = [weak](const std::string& message) {
    if (auto adapter = weak.lock()) (*adapter)->OnLoadBannerFail(message);
  };
  sdk->LoadBanner(std::string(BannerPlacement), std::move(options));
}

void VantorAdsManager::OnLoadBannerSuccess() {
  sdk->ShowBanner(std::string(BannerPlacement), platform::VantorBannerShowOptions{[] {}, [] {}});
}

void VantorAdsManager::OnLoadBannerFail(const std::string& message) {
  engine::Log::Warning(std::string(BannerFailWarning) + message);
}

void VantorAdsManager::HideBanner() { sdk->HideBanner(false); }

bool VantorAdsManager::IsVideoAdReady(std::string_view) const { return sdk->IsInitialized() && isAdsReady; }

void VantorAdsManager::ShowVantorAd(std::string_view type, ShowCallback callback) {
  showAdsCallback = std::move(callback);
  if (isAdsReady) {
    sdk->Show(std::string(type), this);
  } else {
    FinishShow(VantorShowCompletionState::Completed);
  }
}

void VantorAdsManager::FinishShow(VantorShowCompletionState state) {
  // Taken out before the call: the callback may start the next show, whose callback must survive.
  ShowCallback callback = std::exchange(showAdsCallback, nullptr);
  if (callback) callback(state);
}

void VantorAdsManager::OnInitializationComplete() {}

void VantorAdsManager::OnInitializationFailed(platform::VantorInitializationError, const std::string&) {}

VantorAdsManager::Retry& VantorAdsManager::RetryOf(std::string_view placementId) {
  // Any name other than the rewarded one gives the interstitial's record, so callers test for the
  // two known placements first.
  return placementId == RewardedPlacement ? rewardedRetry : interstitialRetry;
}

void VantorAdsManager::OnVantorAdsAdLoaded(const std::string& placementId) {
  isAdsReady = true;
  if (placementId == InterstitialPlacement || placementId == RewardedPlacement) {
    // A successful load ends the growth, and the next failure starts again from the shortest
    // delay.
    RetryOf(placementId).delay = FirstRetrySeconds;
  }
}

void VantorAdsManager::OnVantorAdsFailedToLoad(const std::string& placementId, platform::VantorLoadError,
                                               const std::string&) {
  if (placementId != InterstitialPlacement && placementId != RewardedPlacement) return;
  Retry& retry = RetryOf(placementId);
  // One retry at a time per placement: a second failure meanwhile (a reload after a show) waits for it.
  if (retry.pending) return;
  const double delay = retry.delay;
  // The delay doubles after each failure up to the cap: a first delay of d gives waits of d, 2d,
  // 4d and so on, never above LongestRetrySeconds.
  retry.delay = std::min(retry.delay * 2, LongestRetrySeconds);
  retry.pending = true;
  retry.job = engine::RoutineJob::Make(RetryLoadJob(placementId, delay)).Start();
}

// The placement is taken by value because the routine outlives the SDK call whose string it came
// from.
engine::Routine VantorAdsManager::RetryLoadJob(std::string placementId, double delay) {
  co_await engine::WaitSeconds{delay};
  // Cleared before the load, so if this attempt fails too, its failure can schedule the next retry
  // instead of being ignored as a duplicate.
  RetryOf(placementId).pending = false;
  sdk->Load(placementId, this);
}

void VantorAdsManager::OnVantorAdsShowFailure(const std::string&, platform::VantorShowError, const std::string&) {
  FinishShow(VantorShowCompletionState::Completed);
  isAdsReady = false;
}

void VantorAdsManager::OnVantorAdsShowStart(const std::string&) {}

void VantorAdsManager::OnVantorAdsShowClick(const std::string&) {}

void VantorAdsManager::OnVantorAdsShowComplete(const std::string& placementId,
                                               VantorShowCompletionState showCompletionState) {
  sdk->Load(placementId, this);
  FinishShow(showCompletionState);
  isAdsReady = false;
}

}  // namespace app
