#pragma once
// The one application-wide owner of advertising. It drives AdMob (banner, interstitials, rewarded
// ads) and, through VantorAdsManager, the second network, which stands in when AdMob has no
// full-screen ad ready and decides the end of the start-up wait when AdMob's first interstitial is
// late. It keeps each network's consent choice, sends it with every request, and keeps at least
// 10 seconds between full-screen ads.
//
// Every interstitial request ends in its continuation, whether an ad was shown or not. The
// continuations of ShowAdmobInterstitial and the callbacks of ShowRewardedAdsCombined run where
// the SDK delivers its events (on this platform the main loop, but callers must not rely on it):
// they post their screen work to the MainLoopDispatcher. The continuation of
// LoadAdmobInterstitial(false, ...) always runs from the start-up routines on the main loop.
//
// Layout fields: "popupDelay" (seconds, default 3), "admobAppKeys.AppId", "admobAppKeys.BannerId",
// "admobAppKeys.InterstitialAdId", "admobAppKeys.RewardedAdId", "admobAppKeys.NativeAdId", and
// "vantorAdsId" (the second network's game id). Injected: AppCore.
#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "engine/Component.h"
#include "engine/RoutineJob.h"
#include "engine/Signal.h"
#include "engine/Time.h"
#include "services/ads/AdmobKeysModel.h"
#include "services/ads/ShownBanner.h"

namespace platform {
class AdMobBanner;
class AdMobInterstitial;
class AdMobRewarded;
class AdMobSdk;
struct AdMobRequest;
}  // namespace platform

namespace app {

class FirstAdRunFlag;
class VantorAdsManager;

class AdsManager : public engine::Component {
 public:
  static constexpr const char* IsAdmobNpaKey = "IsAdmobNpa";
  static constexpr const char* IsVantorAdsConsentKey = "IsVantorAdsConsent";
  static constexpr double MinSecondsBetweenAds = 10.0;
  static constexpr float PollStepSeconds = 0.1f;
  static constexpr std::string_view TimeGateLogPrefix = "CTD: ";

  AdsManager();
  ~AdsManager() override;

  // Banner: shows (requesting it if needed) or hides the bottom banner.
  virtual void ShowBannerAd();
  virtual void HideBannerAd();
  // An interstitial before a transition; `onFinish` runs exactly once: at once when no ad is
  // shown, otherwise when the ad has ended. Asked for while a full-screen ad of either network is
  // on screen, it shows nothing and `onFinish` waits for that ad to close. A later request with a
  // continuation drops this one.
  virtual void ShowAdmobInterstitial(engine::Action onFinish);
  // The start-up preload; `onFinish` runs once the first interstitial is ready on either network or
  // both waits have run out, or at once when the run's first preload is already over.
  virtual void LoadAdmobInterstitial(bool withShow = true, engine::Action onFinish = {});
  // A rewarded ad: `onResult` after a completed ad, `onFail` when none could be watched (at once
  // when none is ready). An AdMob ad closed before its reward runs neither.
  virtual void ShowRewardedAdsCombined(engine::Action onResult, engine::Action onFail = {});

  // True while either network's consent choice is missing from the preferences.
  virtual bool NeedShowConsent() const;
  virtual float PopupDelay() const { return popupDelay; }
  virtual float GetPopupDelay() const { return popupDelay; }
  // Consent choices: stored and saved at once; requests made afterwards carry them.
  virtual void SetIsPersonalizeAdmobAds(bool value);
  virtual void SetIsPersonalizeVantorAds(bool value);

  // Posts a fresh AdMob interstitial load to the AdMob executor.
  virtual void CreateAndLoadInterstitial();

  virtual ShownBanner CurrentBanner() const { return currentBanner; }
  virtual void SetCurrentBanner(ShownBanner value) { currentBanner = value; }
  virtual bool IsAdmobReady() const { return isAdmobReady; }
  virtual void SetIsAdmobReady(bool value) { isAdmobReady = value; }
  virtual const AdmobKeysModel& AdmobConfigModel() const { return admobAppKeys; }

  // For the developer console: what is loaded, the gap clock and the banner, in a few lines.
  std::vector<std::string> DescribeState() const;

  void VisitFields(engine::FieldVisitor& visitor) override;
  void Inject(const engine::Container& container) override;

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void UpdateMetaDataPersonalizeAds(bool personalize);
  platform::AdMobRequest CreateAdRequest() const;
  static platform::AdMobSdk& Admob();
  void PostBannerRequest();
  void CheckBannerAndUnsubscribe();
  void RequestAdmobBanner();
  bool IsInterstitialLoaded() const;
  bool FullScreenAdOnScreen() const;
  bool IsRewardedAdLoaded() const;
  bool IsVantorReady(std::string_view placement) const;
  void CreateAndLoadAdInterstitial();
  void InvokeAdsShown(bool success = true);
  void InvokeRewardedFailed();
  void CreateAndLoadRewardedAd();
  void ShowRewarded(engine::Action onResultCallback);
  bool CheckTimeDelay();
  double SecondsSinceLastAd() const;
  void FinishFirstLoad(bool withShow);
  void ShowVantorInterstitial();
  engine::Routine LoadInterstitialsAdmob(bool withShow, engine::Action onFinish);
  engine::Routine LoadInterstititalsVantor(bool withShow);

  void HandleInitCompleteAction();
  void HandleOnBannerLoaded();
  void HandleOnBannerFailed();
  void HandleOnBannerClosed();
  void HandleOnInterstitialAdClosed();
  // A show that fails counts as no ad: the user goes on and a fresh ad is loaded.
  void HandleOnInterstitialFailedToShow();
  void HandleOnRewardedFailedToShow();
  void HandleUserEarnedReward();
  void HandleRewardedFailedToLoad();
  void HandleOnRewardedAdClosed();

  float popupDelay = 3.0f;
  AdmobKeysModel admobAppKeys;
  std::string vantorAdsId;
  bool isAdmobReady = false;
  ShownBanner currentBanner = ShownBanner::None;
  FirstAdRunFlag* appCore = nullptr;
  std::unique_ptr<VantorAdsManager> vantorAdsManager;
  std::shared_ptr<platform::AdMobBanner> bannerView;
  std::shared_ptr<platform::AdMobInterstitial> interstitialAd;
  std::shared_ptr<platform::AdMobRewarded> rewardedAd;
  bool rewardedAdFailedToLoad = false;
  float waitTime = 0;
  engine::RoutineJob loadingJob;
  bool rewardEarned = false;
  bool isAdmobBannerShown = false;
  engine::Action OnRewardEarned;
  engine::Action OnAdsShown;
  engine::Action OnRewardedFailed;
  std::string isAdmobNpa = "1";
  engine::WallClock::time_point adsLastShownTime;

  // Listener tokens of the current AdMob objects, removed before each object is destroyed.
  engine::ListenerToken bannerLoadedToken = 0, bannerFailedToken = 0, bannerClosedToken = 0;
  engine::ListenerToken interstitialClosedToken = 0, interstitialShowFailedToken = 0;
  engine::ListenerToken rewardEarnedToken = 0, rewardedClosedToken = 0, rewardedFailedToken = 0;
  engine::ListenerToken rewardedShowFailedToken = 0;
  // Bumped by HideBannerAd: a banner request posted before it is dropped when it comes to run.
  unsigned bannerRequestSerial = 0;
};

}  // namespace app
