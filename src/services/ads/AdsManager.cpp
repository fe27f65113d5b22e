/*
 * Runs both networks' ads through stored callbacks and polling routines. OnStart builds the second
 * network's adapter, restores the consent choices and initialises AdMob, whose completion starts
 * the first interstitial and rewarded loads. An interstitial request parks its continuation in
 * OnAdsShown, and whichever path ends the request runs it: an ad event, a closed time gate or a
 * start-up routine. adsLastShownTime is the shared clock: ads of both networks restart it, but
 * only interstitials are held back by it. Inject must run before any preload, because the preload
 * reads the first-run flag through appCore.
 */
#include "services/ads/AdsManager.h"

#include <charconv>
#include <chrono>
#include <string>
#include <utility>

#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Preferences.h"
#include "platform/AdMobSdk.h"
#include "platform/VantorSdk.h"
#include "services/ads/FirstAdRunFlag.h"
#include "services/ads/VantorAdsManager.h"

namespace app {
namespace {
engine::WallClock::time_point LocalNow() { return engine::GetTime().Now(); }

// The shortest text that reads back as the same number ("10", "9.99", "12.5").
std::string NumberText(double value) {
  // The shortest form of a double takes at most 24 characters, so 32 are enough and the error code
  // of the conversion needs no check.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Runs a stored callback once and forgets it. It is taken out of its slot first, so a callback
// that stores a new one (a new request made from inside it) does not have it wiped afterwards.
void InvokeAndClear(engine::Action& slot) {
  engine::Action callback = std::exchange(slot, nullptr);
  if (callback) callback();
}

// Destroys an AdMob object whose handlers have been removed, and forgets it.
template <class Ad>
void DestroyAd(std::shared_ptr<Ad>& ad) {
  // The pointer must not be null, so each caller tests it and removes its listeners first.
  ad->Destroy();
  ad.reset();
}
}  // namespace

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

void AdsManager::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("popupDelay", popupDelay);
  visitor.Field("admobAppKeys.AppId", admobAppKeys.AppId);
  visitor.Field("admobAppKeys.BannerId", admobAppKeys.BannerId);
  visitor.Field("admobAppKeys.InterstitialAdId", admobAppKeys.InterstitialAdId);
  visitor.Field("admobAppKeys.RewardedAdId", admobAppKeys.RewardedAdId);
  visitor.Field("admobAppKeys.NativeAdId", admobAppKeys.NativeAdId);
  visitor.Field("vantorAdsId", vantorAdsId);
}

void AdsManager::Inject(const engine::Container& container) { appCore = &container.Resolve<FirstAdRunFlag>(); }

platform::AdMobSdk& AdsManager::Admob() { return platform::AdMobSdk::Get(); }

void AdsManager::OnCreate() {
  // Until start-up sets it again: no full-screen ad in the first 10 seconds of the run.
  adsLastShownTime = LocalNow();
}

void AdsManager::OnStart() {
  vantorAdsManager = std::make_unique<VantorAdsManager>(vantorAdsId, false);

  engine::Preferences& prefs = engine::Prefs();
  // Only a stored "0" permits personalised AdMob requests. A missing key or any other text gives
  // "1", so a user who has not chosen yet gets non-personalised ads.
  isAdmobNpa = prefs.HasKey(IsAdmobNpaKey) && prefs.GetString(IsAdmobNpaKey) == "0" ? "0" : "1";
  UpdateMetaDataPersonalizeAds(prefs.HasKey(IsVantorAdsConsentKey) &&
                               prefs.GetString(IsVantorAdsConsentKey) == "true");

  adsLastShownTime = LocalNow();
  Admob().Initialize([this] { HandleInitCompleteAction(); });
}

void AdsManager::HandleInitCompleteAction() {
  Admob().RunOnMainLoop([this] {
    CreateAndLoadInterstitial();
    CreateAndLoadRewardedAd();
    // Ready means that initialisation has finished and the first loads were asked for, not that an
    // ad has arrived.
    SetIsAdmobReady(true);
  });
}

// ---- Consent

bool AdsManager::NeedShowConsent() const {
  const engine::Preferences& prefs = engine::Prefs();
  return !prefs.HasKey(IsAdmobNpaKey) || !prefs.HasKey(IsVantorAdsConsentKey);
}

void AdsManager::SetIsPersonalizeAdmobAds(bool value) {
  isAdmobNpa = value ? "0" : "1";
  engine::Prefs().SetString(IsAdmobNpaKey, isAdmobNpa);
  engine::Prefs().Save();
}

void AdsManager::SetIsPersonalizeVantorAds(bool value) {
  engine::Prefs().SetString(IsVantorAdsConsentKey, value ? "true" : "false");
  engine::Prefs().Save();
  // The new choice goes to the SDK at once, whereas the AdMob choice needs no such push:
  // CreateAdRequest reads isAdmobNpa each time it builds a request.
  UpdateMetaDataPersonalizeAds(value);
}

// Sends the same answer under both consent categories, each as its own metadata object, so the two
// cannot disagree.
void AdsManager::UpdateMetaDataPersonalizeAds(bool personalize) {
  const char* consent = personalize ? "true" : "false";
  for (const char* category : {"gdpr", "privacy"}) {
    platform::VantorMetadata metadata{category, {}};
    platform::VantorSdk::Get().SetMetadata(metadata.Set("consent", consent));
  }
}

platform::AdMobRequest AdsManager::CreateAdRequest() const {
  platform::AdMobRequest request;
  request.AddExtra("npa", isAdmobNpa);
  return request;
}

// ---- Banner

void AdsManager::ShowBannerAd() {
  switch (currentBanner) {
    case ShownBanner::AdMob:
      // SetCurrentBanner can select AdMob from outside while no banner object exists, so this case
      // may still have to request one.
      if (!bannerView) {
        PostBannerRequest();
      } else if (!isAdmobBannerShown) {
        isAdmobBannerShown = true;
        bannerView->Show();
      }
      return;
    // A banner that failed or closed also leaves None while its object still exists; the new
    // request destroys that object before it creates another.
    case ShownBanner::None: PostBannerRequest(); return;
    case ShownBanner::VantorAds:
      if (vantorAdsManager) vantorAdsManager->ShowBanner();
      return;
  }
}

void AdsManager::HideBannerAd() {
  switch (currentBanner) {
    case ShownBanner::AdMob:
      if (bannerView && isAdmobBannerShown) {
        isAdmobBannerShown = false;
        bannerView->Hide();
      }
      return;
    case ShownBanner::None:
      // A request still waiting in the executor is abandoned too, so a hide always wins over the
      // show before it.
      ++bannerRequestSerial;
      CheckBannerAndUnsubscribe();
      return;
    case ShownBanner::VantorAds:
      if (vantorAdsManager) vantorAdsManager->HideBanner();
      return;
  }
}

void AdsManager::PostBannerRequest() {
  // The request carries the serial of the moment it was posted. For example, a show posts with
  // serial 0 and a hide raises the counter to 1; when the request runs, 0 no longer matches 1 and
  // no banner is created.
  Admob().RunOnMainLoop([this, serial = bannerRequestSerial] {
    if (serial == bannerRequestSerial) RequestAdmobBanner();
  });
}

void AdsManager::RequestAdmobBanner() {
  // At most one banner object is held at a time: the old one goes before its pointer and tokens
  // are overwritten. The listeners are attached before Load, so an event raised during the load is
  // not missed.
  CheckBannerAndUnsubscribe();
  bannerView = Admob().CreateBanner(admobAppKeys.BannerId, platform::AdMobBannerSize::Standard,
                                    platform::AdMobPosition::Bottom);
  bannerLoadedToken = bannerView->loadedEvent.AddListener([this] { HandleOnBannerLoaded(); });
  bannerClosedToken = bannerView->closedEvent.AddListener([this] { HandleOnBannerClosed(); });
  bannerFailedToken = bannerView->failedToLoadEvent.AddListener([this](const std::string&) { HandleOnBannerFailed(); });
  bannerView->Load(CreateAdRequest());
}

// Returns the banner to its unloaded state and does nothing when there is none. The listeners go
// before Destroy, so the dying banner cannot change currentBanner through them.
void AdsManager::CheckBannerAndUnsubscribe() {
  if (!bannerView) return;
  bannerView->loadedEvent.RemoveListener(bannerLoadedToken);
  bannerView->closedEvent.RemoveListener(bannerClosedToken);
  bannerView->failedToLoadEvent.RemoveListener(bannerFailedToken);
  currentBanner = ShownBanner::None;
  DestroyAd(bannerView);
}

void AdsManager::HandleOnBannerLoaded() {
  // A loaded banner counts as visible without a Show call, so the next ShowBannerAd does nothing
  // and the next HideBannerAd really hides it.
  isAdmobBannerShown = true;
  currentBanner = ShownBanner::AdMob;
}

void AdsManager::HandleOnBannerFailed() { currentBanner = ShownBanner::None; }

void AdsManager::HandleOnBannerClosed() { currentBanner = ShownBanner::None; }

// Reads the state without changing it. It takes the elapsed seconds directly, since CheckTimeDelay
// would add a log line at each call.
std::vector<std::string> AdsManager::DescribeState() const {
  auto yesNo = [](bool value) { return std::string(value ? "yes" : "no"); };
  auto banner = [this] {
    switch (currentBanner) {
      case ShownBanner::AdMob: return std::string("AdMob, ") + (isAdmobBannerShown ? "shown" : "hidden");
      case ShownBanner::VantorAds: return std::string("Vantor");
      case ShownBanner::None: break;
    }
    return std::string(bannerView ? "AdMob, loading" : "none");
  };
  return {
      "AdMob interstitial loaded -> " + yesNo(IsInterstitialLoaded()),
      "AdMob rewarded loaded -> " + yesNo(IsRewardedAdLoaded() && !rewardedAdFailedToLoad),
      "Vantor full-screen ad ready -> " + yesNo(IsVantorReady(VantorAdsManager::InterstitialPlacement)),
      "Seconds since the last full-screen ad -> " + NumberText(SecondsSinceLastAd()) + " (gap " +
          NumberText(MinSecondsBetweenAds) + ")",
      "Banner -> " + banner(),
      "Interstitial continuation pending -> " + yesNo(static_cast<bool>(OnAdsShown)),
  };
}

// ---- Interstitials

bool AdsManager::IsInterstitialLoaded() const { return interstitialAd && interstitialAd->IsLoaded(); }

bool AdsManager::IsVantorReady(std::string_view placement) const {
  // Before start-up has made the adapter, the second network counts as not ready.
  return vantorAdsManager && vantorAdsManager->IsVideoAdReady(placement);
}

void AdsManager::CreateAndLoadInterstitial() {
  Admob().RunOnMainLoop([this] { CreateAndLoadAdInterstitial(); });
}

// Replaces the interstitial with a new object that starts loading. It is used for the first load
// and again after a close or a failed show, so the old listeners have to go before their tokens
// are overwritten.
void AdsManager::CreateAndLoadAdInterstitial() {
  if (interstitialAd) {
    interstitialAd->closedEvent.RemoveListener(interstitialClosedToken);
    interstitialAd->failedToShowEvent.RemoveListener(interstitialShowFailedToken);
    DestroyAd(interstitialAd);
  }
  interstitialAd = Admob().CreateInterstitial(admobAppKeys.InterstitialAdId);
  interstitialClosedToken = interstitialAd->closedEvent.AddListener([this] { HandleOnInterstitialAdClosed(); });
  interstitialShowFailedToken =
      interstitialAd->failedToShowEvent.AddListener([this](const std::string&) { HandleOnInterstitialFailedToShow(); });
  interstitialAd->Load(CreateAdRequest());
}

double AdsManager::SecondsSinceLastAd() const {
  return std::chrono::duration<double>(LocalNow() - adsLastShownTime).count();
}

bool AdsManager::CheckTimeDelay() {
  engine::Log::Info(std::string(TimeGateLogPrefix) + NumberText(SecondsSinceLastAd()));
  // The limit itself opens the gate: 9.9 seconds after the last ad it is still closed, at 10.0 it
  // is open.
  return SecondsSinceLastAd() >= MinSecondsBetweenAds;
}

void AdsManager::InvokeAdsShown(bool success) {
  // The clock restarts before the continuation runs, so an interstitial requested from inside it
  // already measures its gap from this ad.
  if (success) adsLastShownTime = LocalNow();
  InvokeAndClear(OnAdsShown);
}

// Needs the adapter, so callers check IsVantorReady first. The completion state is ignored: a
// skipped ad restarts the gap and runs the continuation just as a completed one does.
void AdsManager::ShowVantorInterstitial() {
  vantorAdsManager->ShowVantorAd(VantorAdsManager::InterstitialPlacement,
                                 [this](platform::VantorShowCompletionState) { InvokeAdsShown(true); });
}

bool AdsManager::FullScreenAdOnScreen() const {
  return Admob().ShowingAd() || platform::VantorSdk::Get().ShowingAd();
}

void AdsManager::ShowAdmobInterstitial(engine::Action onFinish) {
  // An empty argument leaves the stored continuation in place. FinishFirstLoad relies on this when
  // it passes {} to show an ad for a continuation stored earlier.
  if (onFinish) OnAdsShown = std::move(onFinish);
  // The ad on screen holds the user: its close runs the continuation, once, and nothing is shown
  // over it or counted as not shown meanwhile.
  if (FullScreenAdOnScreen()) return;
  // With an ad loaded but the last one only 4 seconds ago, the continuation runs at once and the
  // loaded ad is kept for a later request. The second network is asked only when AdMob has nothing
  // loaded and the gate is open.
  bool admobLoaded = IsInterstitialLoaded();
  bool gateOpen = CheckTimeDelay();
  if (admobLoaded) {
    if (gateOpen) {
      Admob().RunOnMainLoop([this] {
        // The show is posted, so the pointer is tested again when it comes to run.
        if (interstitialAd) interstitialAd->Show();
      });
    } else {
      InvokeAdsShown(false);
    }
  } else if (gateOpen && IsVantorReady(VantorAdsManager::InterstitialPlacement)) {
    ShowVantorInterstitial();
  } else {
    InvokeAdsShown(false);
  }
}

void AdsManager::HandleOnInterstitialAdClosed() {
  InvokeAdsShown(true);
  CreateAndLoadAdInterstitial();
}

void AdsManager::HandleOnInterstitialFailedToShow() {
  // A show refused because an ad is on screen changes nothing: that ad's closing runs the
  // pending continuation.
  if (Admob().ShowingAd()) return;
  // Nothing was on screen: the gate clock keeps its time, and this ad cannot be shown again.
  InvokeAdsShown(false);
  CreateAndLoadAdInterstitial();
}

// ---- The first interstitial of the run

void AdsManager::LoadAdmobInterstitial(bool withShow, engine::Action onFinish) {
  if (!appCore->IsFirstAdRun()) {
    // Runs the argument directly instead of storing it, so a continuation still waiting in
    // OnAdsShown for another ad is not overwritten.
    if (onFinish) onFinish();
    return;
  }
  loadingJob = engine::RoutineJob::Make(LoadInterstitialsAdmob(withShow, std::move(onFinish))).Start();
}

// Ends the AdMob wait with an ad or without one. The gap clock starts in OnStart, so if the first
// ad is ready 2 seconds later the gate is still closed (2 < 10) and the continuation runs without
// an ad.
void AdsManager::FinishFirstLoad(bool withShow) {
  if (withShow && CheckTimeDelay()) {
    ShowAdmobInterstitial({});  // the stored continuation runs when the ad closes
  } else {
    InvokeAdsShown(false);
  }
}

// Polls for AdMob's first interstitial every PollStepSeconds, for at most about popupDelay, then
// hands over to the second network's routine. With the default 3 seconds that is roughly 30
// checks. The continuation stays in OnAdsShown across the handover, so whichever routine ends the
// wait can run it.
engine::Routine AdsManager::LoadInterstitialsAdmob(bool withShow, engine::Action onFinish) {
  if (onFinish) OnAdsShown = std::move(onFinish);
  // The flag is read again because another preload may have ended between the caller's check and
  // this step.
  if (!appCore->IsFirstAdRun()) {
    if (IsInterstitialLoaded()) {
      FinishFirstLoad(withShow);
    } else {
      loadingJob = engine::RoutineJob::Make(LoadInterstititalsVantor(withShow)).Start();
    }
    co_return;
  }
  // Both start-up routines count in this one field, and each sets it to zero before polling, so
  // each gets the full popupDelay.
  waitTime = 0;
  for (;;) {
    if (IsInterstitialLoaded()) {
      // Cleared before the continuation can run, so a preload requested from inside it goes
      // straight on instead of starting a new wait.
      appCore->SetIsFirstAdRun(false);
      FinishFirstLoad(withShow);
      co_return;
    }
    waitTime += PollStepSeconds;
    if (waitTime >= popupDelay) {
      loadingJob.Kill();  // this routine's own job: it ends with this step
      loadingJob = engine::RoutineJob::Make(LoadInterstititalsVantor(true)).Start();
      co_return;
    }
    co_await engine::WaitSeconds{PollStepSeconds};
  }
}

// Second half of the start-up wait. While the first-run flag is up it only waits for the second
// network to become ready and shows nothing; withShow counts only once the flag is down. With the
// default delay of 3 seconds, both waits together take about 6 seconds at most.
engine::Routine AdsManager::LoadInterstititalsVantor(bool withShow) {
  waitTime = 0;
  if (!appCore->IsFirstAdRun()) {
    if (IsVantorReady(VantorAdsManager::InterstitialPlacement) && withShow && CheckTimeDelay()) {
      ShowVantorInterstitial();
    } else {
      InvokeAdsShown(false);
    }
    co_return;
  }
  for (;;) {
    if (IsVantorReady(VantorAdsManager::InterstitialPlacement)) {
      InvokeAdsShown(true);  // restarts the gate clock although nothing was shown
      appCore->SetIsFirstAdRun(false);
      co_return;
    }
    waitTime += PollStepSeconds;
    if (waitTime >= popupDelay) {
      // Running out of time ends the first preload as well, so later preload calls return at once
      // even if no ad ever loaded.
      appCore->SetIsFirstAdRun(false);
      InvokeAdsShown(false);
      waitTime = 0;
      co_return;
    }
    co_await engine::WaitSeconds{PollStepSeconds};
  }
}

// ---- Rewarded ads

bool AdsManager::IsRewardedAdLoaded() const { return rewardedAd && rewardedAd->IsLoaded(); }

void AdsManager::CreateAndLoadRewardedAd() {
  if (rewardedAd) {
    rewardedAd->rewardEarnedEvent.RemoveListener(rewardEarnedToken);
    rewardedAd->closedEvent.RemoveListener(rewardedClosedToken);
    rewardedAd->failedToLoadEvent.RemoveListener(rewardedFailedToken);
    rewardedAd->failedToShowEvent.RemoveListener(rewardedShowFailedToken);
    DestroyAd(rewardedAd);
  }
  // Reset before Load, so a failure reported by the new load is kept and not wiped.
  rewardedAdFailedToLoad = false;
  rewardedAd = Admob().CreateRewarded(admobAppKeys.RewardedAdId);
  rewardEarnedToken = rewardedAd->rewardEarnedEvent.AddListener([this] { HandleUserEarnedReward(); });
  rewardedClosedToken = rewardedAd->closedEvent.AddListener([this] { HandleOnRewardedAdClosed(); });
  rewardedFailedToken =
      rewardedAd->failedToLoadEvent.AddListener([this](const std::string&) { HandleRewardedFailedToLoad(); });
  rewardedShowFailedToken =
      rewardedAd->failedToShowEvent.AddListener([this](const std::string&) { HandleOnRewardedFailedToShow(); });
  rewardedAd->Load(CreateAdRequest());
}

// Only notes the reward. The caller's callback waits for the close event, so it does not run while
// the ad is still on screen.
void AdsManager::HandleUserEarnedReward() { rewardEarned = true; }

void AdsManager::HandleRewardedFailedToLoad() { rewardedAdFailedToLoad = true; }

void AdsManager::HandleOnRewardedAdClosed() {
  if (rewardEarned && OnRewardEarned) {
    engine::Action earned = OnRewardEarned;  // a copy: the handler may start the next rewarded show
    earned();
  }
  // Cleared for the next ad, which must earn its own reward; otherwise closing it early would pay
  // out again.
  rewardEarned = false;
  // An interstitial requested while this ad was showing was not displayed and left its
  // continuation here, so this close has to run it.
  InvokeAndClear(OnAdsShown);
  Admob().RunOnMainLoop([this] { CreateAndLoadRewardedAd(); });
}

void AdsManager::HandleOnRewardedFailedToShow() {
  // An ad is still showing, so the refused show must not clear its earned reward or replace its
  // object.
  if (Admob().ShowingAd()) return;
  // The same road as a failed load: the failure callback lets the user go on.
  rewardEarned = false;
  InvokeRewardedFailed();
  Admob().RunOnMainLoop([this] { CreateAndLoadRewardedAd(); });
}

void AdsManager::InvokeRewardedFailed() { InvokeAndClear(OnRewardedFailed); }

void AdsManager::ShowRewardedAdsCombined(engine::Action onResultCallback, engine::Action onFailCallback) {
  if (onFailCallback) OnRewardedFailed = std::move(onFailCallback);
  // AdMob goes first, and the second network is tried only when AdMob has no usable ad. The time
  // gate is not consulted, because the user asked for this ad.
  if (IsRewardedAdLoaded() && !rewardedAdFailedToLoad) {
    ShowRewarded(std::move(onResultCallback));
  } else if (IsVantorReady(VantorAdsManager::RewardedPlacement)) {
    vantorAdsManager->ShowVantorAd(
        VantorAdsManager::RewardedPlacement,
        [this, onResult = std::move(onResultCallback)](platform::VantorShowCompletionState state) {
          // Only a completed ad gives the result and restarts the gap clock. Any other state runs
          // the failure callback and leaves the clock alone.
          if (state == platform::VantorShowCompletionState::Completed) {
            adsLastShownTime = LocalNow();
            if (onResult) onResult();
          } else {
            InvokeRewardedFailed();
          }
          // An interstitial asked for while this ad showed goes on now, as after an AdMob one.
          InvokeAndClear(OnAdsShown);
        });
  } else {
    InvokeRewardedFailed();
  }
}

void AdsManager::ShowRewarded(engine::Action onResultCallback) {
  // Wraps the caller's callback so that a reward also restarts the gap clock. An interstitial
  // requested 5 seconds later then finds the gate closed.
  OnRewardEarned = [this, onResult = std::move(onResultCallback)] {
    adsLastShownTime = LocalNow();
    if (onResult) onResult();
  };
  if (!IsRewardedAdLoaded()) {
    InvokeRewardedFailed();
    return;
  }
  Admob().RunOnMainLoop([this] {
    if (rewardedAd) rewardedAd->Show();
  });
}

}  // namespace app
