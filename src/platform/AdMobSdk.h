#pragma once
// The desktop stand-in for the AdMob ads SDK (the primary network), seen from the application as
// the real one: initialise with a completion callback, ad objects for the banner, interstitials and
// rewarded ads created from an ad unit id and loaded with a request, loaded flags, show, events, and
// the SDK's main-loop executor. Behaviour comes from the settings under "ads.admob." (see
// AdNetworkStandIn.h).
//
// Events are raised through the executor, on the main loop, in the SDK's update after the moment
// they happen; an ad object that was destroyed raises nothing. Details of this stand-in:
// - a loaded banner is visible unless hidden; ClickBanner() is the user tapping it and coming back
//   (the banner's "closed" event);
// - a full-screen ad is shown at most once: it counts as loaded while on screen and is used up when
//   it closes; a show of an ad that is not loaded or already on screen, while another full-screen
//   ad of this SDK is on screen, or with showResult "failed", raises "failed to show" and nothing
//   appears;
// - a rewarded ad grants its reward on closing when earnReward is true and showResult is not
//   "skipped" (the user watched to the end); "reward earned" comes before "closed".
// The run's SDK lives on a scene object of its own, made on first use (Get()).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Signal.h"
#include "platform/AdNetworkStandIn.h"

namespace platform {

class AdMobSdk;

// A request: the extras the application sends with one load.
struct AdMobRequest {
  std::map<std::string, std::string> extras;
  AdMobRequest& AddExtra(std::string key, std::string value) {
    extras[std::move(key)] = std::move(value);
    return *this;
  }
};

enum class AdMobBannerSize { Standard };  // 320 x 50
enum class AdMobPosition { Bottom, Top };

// What the banner, interstitial and rewarded ad objects share: an ad unit, a load, a loaded flag.
class AdMobAd : public std::enable_shared_from_this<AdMobAd> {
 public:
  AdMobAd(AdMobSdk& sdk, AdFormat format, std::string unitId);
  AdMobAd(const AdMobAd&) = delete;
  AdMobAd& operator=(const AdMobAd&) = delete;
  virtual ~AdMobAd() = default;

  const std::string& UnitId() const { return unitId; }
  AdFormat Format() const { return format; }
  bool IsLoaded() const { return loaded && !destroyed; }
  bool Destroyed() const { return destroyed; }

  void Load(const AdMobRequest& request);
  // After this the object raises no events and cannot be loaded or shown again.
  void Destroy();

  engine::Signal<> loadedEvent;
  engine::Signal<std::string> failedToLoadEvent;

 protected:
  friend class AdMobSdk;
  AdMobSdk* Sdk() const { return sdk; }
  bool loaded = false;

 private:
  AdMobSdk* sdk;  // null once the SDK is gone
  AdFormat format;
  std::string unitId;
  unsigned loadSerial = 0;
  bool destroyed = false;
};

class AdMobBanner : public AdMobAd {
 public:
  AdMobBanner(AdMobSdk& sdk, std::string unitId, AdMobBannerSize size, AdMobPosition position);

  AdMobBannerSize Size() const { return size; }
  AdMobPosition Position() const { return position; }
  void Show();
  void Hide();
  // Loaded, not destroyed and not hidden: what the host draws.
  bool Visible() const { return IsLoaded() && !hidden; }

  engine::Signal<> closedEvent;

 private:
  AdMobBannerSize size;
  AdMobPosition position;
  bool hidden = false;
};

// Interstitials and rewarded ads.
class AdMobFullScreenAd : public AdMobAd {
 public:
  using AdMobAd::AdMobAd;
  void Show();

  engine::Signal<> closedEvent;
  engine::Signal<std::string> failedToShowEvent;
};

class AdMobInterstitial : public AdMobFullScreenAd {
 public:
  AdMobInterstitial(AdMobSdk& sdk, std::string unitId)
      : AdMobFullScreenAd(sdk, AdFormat::Interstitial, std::move(unitId)) {}
};

class AdMobRewarded : public AdMobFullScreenAd {
 public:
  AdMobRewarded(AdMobSdk& sdk, std::string unitId) : AdMobFullScreenAd(sdk, AdFormat::Rewarded, std::move(unitId)) {}

  engine::Signal<> rewardEarnedEvent;
};

class AdMobSdk : public AdNetworkStandIn {
 public:
  static constexpr std::string_view NetworkName = "admob";

  AdMobSdk();
  ~AdMobSdk() override;

  // The run's SDK: null before first use.
  static AdMobSdk* Instance();
  // The run's SDK, made on first use on a root object "AdMobSdk" of the current scene.
  static AdMobSdk& Get();

  void Initialize(std::function<void()> onComplete);
  bool Initialized() const { return initialized; }

  // The main-loop executor: `action` runs once, in the SDK's next update.
  void RunOnMainLoop(std::function<void()> action) { Raise(std::move(action)); }

  std::shared_ptr<AdMobBanner> CreateBanner(std::string unitId, AdMobBannerSize size, AdMobPosition position);
  std::shared_ptr<AdMobInterstitial> CreateInterstitial(std::string unitId);
  std::shared_ptr<AdMobRewarded> CreateRewarded(std::string unitId);

  // The user taps the visible banner and comes back to the application.
  void ClickBanner();
  bool BannerVisible() const override;
  // The visible banner, if any.
  std::shared_ptr<AdMobBanner> VisibleBanner() const;

 protected:
  void OnTestAdClosed(const TestAdState& ad) override;
  void OnDestroy() override;

 private:
  friend class AdMobAd;
  friend class AdMobBanner;
  friend class AdMobFullScreenAd;

  template <class T, class... Args>
  std::shared_ptr<T> Track(Args&&... args);
  void StartLoad(AdMobAd& ad, const AdMobRequest& request);
  void StartShow(AdMobFullScreenAd& ad);
  void Detach();

  bool initialized = false;
  bool onScreenEarnsReward = false;
  std::vector<std::weak_ptr<AdMobAd>> ads;
  std::weak_ptr<AdMobFullScreenAd> onScreen;
};

}  // namespace platform
