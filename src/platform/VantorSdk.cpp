/*
 * Imitates an ad network on top of AdNetworkStandIn, which supplies the behaviour settings, the
 * delayed calls and the test ad. A full-screen ad goes from Load, which adds the placement to
 * `loadedPlacements`, through Show, which takes it out, to OnTestAdClosed, which reports the
 * ending; Initialize has to come before these. The banner has a single slot of its own with
 * separate load, show and hide steps. Listeners are called through Deliver, which queues the call
 * instead of making it inside the request.
 */
#include "platform/VantorSdk.h"

#include <optional>

#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Settings.h"

namespace platform {
namespace {
VantorSdk* instance = nullptr;

// Matching is by case-sensitive prefix: "RewardedShop" is Rewarded, while "rewardedShop" has no
// format.
std::optional<AdFormat> PlacementFormat(std::string_view placementId) {
  if (placementId.starts_with("Banner")) return AdFormat::Banner;
  if (placementId.starts_with("Rewarded")) return AdFormat::Rewarded;
  if (placementId.starts_with("Interstitial")) return AdFormat::Interstitial;
  return std::nullopt;
}

bool InitializationSucceeds() {
  const engine::Settings& settings = engine::Config();
  std::string key(VantorSdk::InitializationKey);
  if (!settings.Has(key)) return true;
  std::string value = settings.GetString(key);
  if (value == "complete") return true;
  if (value == "fail") return false;
  engine::Log::Warning("Ad stand-in setting " + key + " has an unknown value '" + value + "'; using the default");
  return true;
}

const char* Flag(bool value) { return value ? "true" : "false"; }
}  // namespace

std::string_view VantorBannerPositionName(VantorBannerPosition position) {
  switch (position) {
    case VantorBannerPosition::TopLeft: return "topLeft";
    case VantorBannerPosition::TopCenter: return "topCenter";
    case VantorBannerPosition::TopRight: return "topRight";
    case VantorBannerPosition::BottomLeft: return "bottomLeft";
    case VantorBannerPosition::BottomCenter: return "bottomCenter";
    case VantorBannerPosition::BottomRight: return "bottomRight";
    case VantorBannerPosition::Center: return "center";
  }
  return "unknown";
}

VantorSdk::VantorSdk() : AdNetworkStandIn(std::string(NetworkName)) { instance = this; }

VantorSdk::~VantorSdk() {
  // The comparison keeps an older component's teardown from clearing a pointer that a newer one
  // has taken over.
  if (instance == this) instance = nullptr;
}

void VantorSdk::OnDestroy() {
  if (instance == this) instance = nullptr;
}

VantorSdk* VantorSdk::Instance() { return instance; }

VantorSdk& VantorSdk::Get() {
  if (instance) return *instance;
  return engine::MainLoop::Current().GetScene().Root().CreateChild("VantorSdk").AddComponent<VantorSdk>();
}

// Listeners are raw pointers that this class does not own, so ForgetListener must be called before
// one is destroyed. The check runs at delivery rather than when queuing, so it also covers calls
// already queued at that moment.
template <class L, class F>
void VantorSdk::Deliver(L* listener, F call) {
  if (!listener) return;
  Raise([this, listener, call = std::move(call)] {
    if (!forgotten.contains(listener)) call(*listener);
  });
}

void VantorSdk::Initialize(const std::string& id, bool test, VantorInitializationListener* listener) {
  Record("initialize", id, {{"testMode", Flag(test)}});
  // Passing a listener in again makes it eligible once more; without this, a new object at a
  // previously forgotten address would hear nothing.
  forgotten.erase(listener);
  gameId = id;
  testMode = test;
  initializeAsked = true;
  bool succeeds = InitializationSucceeds();
  // This is queued ahead of the listener call so that IsInitialized() already gives the new state
  // when the listener runs. After a first Initialize, Load is accepted at once on
  // `initializeAsked`, while Show keeps failing until this has run.
  Raise([this, succeeds] {
    initialized = succeeds;
    initializationFailed = !succeeds;
  });
  Deliver(listener, [succeeds](VantorInitializationListener& l) {
    if (succeeds) {
      l.OnInitializationComplete();
    } else {
      l.OnInitializationFailed(VantorInitializationError::InternalError, "Initialization failed");
    }
  });
}

void VantorSdk::FailLoad(const std::string& placementId, VantorLoadListener* listener, VantorLoadError error,
                         const std::string& message) {
  Deliver(listener, [placementId, error, message](VantorLoadListener& l) {
    l.OnVantorAdsFailedToLoad(placementId, error, message);
  });
}

void VantorSdk::Load(const std::string& placementId, VantorLoadListener* listener) {
  Record("load", placementId);
  forgotten.erase(listener);
  auto format = PlacementFormat(placementId);
  if (!format) {
    FailLoad(placementId, listener, VantorLoadError::InvalidArgument, "Unknown placement " + placementId);
    return;
  }
  if (!initializeAsked || initializationFailed) {
    FailLoad(placementId, listener, VantorLoadError::NotInitialized, "The SDK is not initialized");
    return;
  }
  // Counted before the fill is looked at, so even a request that will stay silent outdates a
  // pending one for the same placement. Two quick loads get serials 1 and 2; the first wakes, sees
  // 2 and ends without calling its listener.
  unsigned serial = ++loadSerials[placementId];
  AdBehaviour behaviour = Behaviour(*format);
  // Never means silence: neither success nor failure is reported.
  if (behaviour.fill == AdFill::Never) return;
  bool fills = behaviour.fill == AdFill::Always;
  After(behaviour.loadSeconds, [this, placementId, listener, serial, fills] {
    if (loadSerials[placementId] != serial) return;  // a newer load of the placement replaced this one
    if (!fills) {
      FailLoad(placementId, listener, VantorLoadError::NoFill, "No fill for " + placementId);
      return;
    }
    loadedPlacements.insert(placementId);
    Deliver(listener, [placementId](VantorLoadListener& l) { l.OnVantorAdsAdLoaded(placementId); });
  });
}

void VantorSdk::Show(const std::string& placementId, VantorShowListener* listener) {
  Record("show", placementId);
  forgotten.erase(listener);
  auto format = PlacementFormat(placementId);
  // An unknown placement borrows the interstitial behaviour only to have a value; the format check
  // below rejects it.
  AdBehaviour behaviour = Behaviour(format.value_or(AdFormat::Interstitial));
  auto fail = [&](VantorShowError error, std::string message) {
    Deliver(listener, [placementId, error, message = std::move(message)](VantorShowListener& l) {
      l.OnVantorAdsShowFailure(placementId, error, message);
    });
  };
  // The order decides which error wins and what a failure costs. The first three checks leave the
  // load in place, so a placement refused with AlreadyShowing can be shown later, while a playback
  // failure has already used its load up.
  if (!initialized) return fail(VantorShowError::NotInitialized, "The SDK is not initialized");
  if (!format || !IsPlacementLoaded(placementId)) return fail(VantorShowError::NotReady, placementId + " is not ready");
  if (ShowingAd()) return fail(VantorShowError::AlreadyShowing, "Another ad is on screen");
  loadedPlacements.erase(placementId);  // a load is shown at most once
  if (behaviour.showResult == AdShowResult::Failed) return fail(VantorShowError::VideoPlayerError, "Playback failed");
  onScreenListener = listener;
  onScreenResult = behaviour.showResult;
  Deliver(listener, [placementId](VantorShowListener& l) { l.OnVantorAdsShowStart(placementId); });
  ShowTestAd(*format, placementId, behaviour);
}

void VantorSdk::OnTestAdClosed(const TestAdState& ad) {
  VantorShowListener* listener = std::exchange(onScreenListener, nullptr);
  // Failed does not get here, since Show returns before starting an ad, so anything but Skipped
  // counts as Completed.
  auto state = onScreenResult == AdShowResult::Skipped ? VantorShowCompletionState::Skipped
                                                         : VantorShowCompletionState::Completed;
  Deliver(listener, [placementId = ad.unit, state](VantorShowListener& l) {
    l.OnVantorAdsShowComplete(placementId, state);
  });
}

void VantorSdk::SetBannerPosition(VantorBannerPosition position) {
  Record("bannerPosition", std::string(VantorBannerPositionName(position)));
  bannerPosition = position;
}

void VantorSdk::LoadBanner(const std::string& placementId, VantorBannerLoadOptions options) {
  Record("load", placementId);
  // One counter serves all banner placements, so loading a second banner discards the pending load
  // of the first. A load that finds no fill leaves an earlier loaded banner in place.
  unsigned serial = ++bannerSerial;
  AdBehaviour behaviour = Behaviour(AdFormat::Banner);
  if (behaviour.fill == AdFill::Never) return;
  bool fills = behaviour.fill == AdFill::Always;
  After(behaviour.loadSeconds, [this, placementId, options = std::move(options), serial, fills] {
    if (serial != bannerSerial) return;
    if (fills) {
      bannerLoaded = true;
      bannerPlacement = placementId;
      if (options.loadCallback) Raise(options.loadCallback);
    } else if (options.errorCallback) {
      Raise([callback = options.errorCallback, placementId] { callback("No fill for " + placementId); });
    }
  });
}

void VantorSdk::ShowBanner(const std::string& placementId, VantorBannerShowOptions options) {
  Record("show", placementId);
  if (!bannerLoaded || placementId != bannerPlacement) return;
  bannerVisible = true;
  bannerHideCallback = std::move(options.hideCallback);
  if (options.showCallback) Raise(options.showCallback);
}

void VantorSdk::HideBanner(bool destroy) {
  Record("hide", bannerPlacement, {{"destroy", Flag(destroy)}});
  // Without destroy the load is kept, so ShowBanner works again without a new LoadBanner. Destroy
  // drops it even when the banner is not visible.
  if (destroy) bannerLoaded = false;
  if (!bannerVisible) return;
  bannerVisible = false;
  if (bannerHideCallback) Raise(std::exchange(bannerHideCallback, nullptr));
}

void VantorSdk::SetMetadata(const VantorMetadata& metadata) { Record("metadata", metadata.category, metadata.entries); }

}  // namespace platform
