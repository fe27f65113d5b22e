/*
 * Imitates an ad network inside the app: loads and shows are recorded, and their outcome is taken
 * from the behaviour set for each ad format. The application owns the ads through shared pointers,
 * while the SDK keeps weak ones and each ad points back to the SDK. Calls on an ad go through that
 * pointer to StartLoad or StartShow, and results come back as events wrapped in OnLiveAd. Detach
 * cuts the back pointers when the SDK goes, after which ads can still be held but do nothing.
 */
#include "platform/AdMobSdk.h"

#include <algorithm>

#include "engine/MainLoop.h"

namespace platform {
namespace {
AdMobSdk* instance = nullptr;

// Runs `event` on the ad if it still exists and has not been destroyed; the lock keeps the ad
// alive while its listeners run, even when one of them drops the application's last reference.
template <class T, class F>
std::function<void()> OnLiveAd(const std::shared_ptr<T>& ad, F event) {
  // Holding the ad weakly means a waiting event does not prolong its life; if it is gone by then,
  // the event is dropped.
  return [weak = std::weak_ptr<T>(ad), event = std::move(event)] {
    if (auto live = weak.lock(); live && !live->Destroyed()) event(*live);
  };
}
}  // namespace

AdMobAd::AdMobAd(AdMobSdk& sdk, AdFormat format, std::string unitId)
    : sdk(&sdk), format(format), unitId(std::move(unitId)) {}

void AdMobAd::Load(const AdMobRequest& request) {
  if (sdk && !destroyed) sdk->StartLoad(*this, request);
}

// Final: a second call does nothing, later loads and shows are ignored, and events still on their
// way are dropped by OnLiveAd.
void AdMobAd::Destroy() {
  if (destroyed) return;
  if (sdk) sdk->Record("destroy", unitId);
  destroyed = true;
  loaded = false;
}

AdMobBanner::AdMobBanner(AdMobSdk& sdk, std::string unitId, AdMobBannerSize size, AdMobPosition position)
    : AdMobAd(sdk, AdFormat::Banner, std::move(unitId)), size(size), position(position) {}

void AdMobBanner::Show() {
  if (Destroyed() || !Sdk()) return;
  Sdk()->Record("show", UnitId());
  hidden = false;
}

void AdMobBanner::Hide() {
  if (Destroyed() || !Sdk()) return;
  Sdk()->Record("hide", UnitId());
  hidden = true;
}

void AdMobFullScreenAd::Show() {
  if (Sdk() && !Destroyed()) Sdk()->StartShow(*this);
}

AdMobSdk::AdMobSdk() : AdNetworkStandIn(std::string(NetworkName)) { instance = this; }

AdMobSdk::~AdMobSdk() { Detach(); }

void AdMobSdk::OnDestroy() { Detach(); }

// Runs from both OnDestroy and the destructor; the second run finds an empty list and changes
// nothing. The global pointer is cleared only if it still names this object, so a newer SDK keeps
// its place.
void AdMobSdk::Detach() {
  for (auto& weak : ads) {
    if (auto ad = weak.lock()) ad->sdk = nullptr;
  }
  ads.clear();
  if (instance == this) instance = nullptr;
}

AdMobSdk* AdMobSdk::Instance() { return instance; }

// Creates the component under the scene root on first use; its constructor sets the pointer that
// later calls return.
AdMobSdk& AdMobSdk::Get() {
  if (instance) return *instance;
  return engine::MainLoop::Current().GetScene().Root().CreateChild("AdMobSdk").AddComponent<AdMobSdk>();
}

void AdMobSdk::Initialize(std::function<void()> onComplete) {
  Record("initialize", "");
  Raise([this, onComplete = std::move(onComplete)] {
    // Set when the event runs, not when Initialize is called, and before the callback, which
    // therefore already sees the SDK as initialized.
    initialized = true;
    if (onComplete) onComplete();
  });
}

template <class T, class... Args>
std::shared_ptr<T> AdMobSdk::Track(Args&&... args) {
  // Drops entries of ads the application has let go, so the list does not grow with each ad ever
  // made.
  std::erase_if(ads, [](const std::weak_ptr<AdMobAd>& weak) { return weak.expired(); });
  auto ad = std::make_shared<T>(*this, std::forward<Args>(args)...);
  ads.push_back(ad);
  return ad;
}

std::shared_ptr<AdMobBanner> AdMobSdk::CreateBanner(std::string unitId, AdMobBannerSize size, AdMobPosition position) {
  return Track<AdMobBanner>(std::move(unitId), size, position);
}

std::shared_ptr<AdMobInterstitial> AdMobSdk::CreateInterstitial(std::string unitId) {
  return Track<AdMobInterstitial>(std::move(unitId));
}

std::shared_ptr<AdMobRewarded> AdMobSdk::CreateRewarded(std::string unitId) {
  return Track<AdMobRewarded>(std::move(unitId));
}

void AdMobSdk::StartLoad(AdMobAd& ad, const AdMobRequest& request) {
  Record("load", ad.UnitId(), request.extras);
  ad.loaded = false;
  // Each load gets a new number, and an older one stops counting: after two quick calls the number
  // is 2, so the first load, holding 1, finds a mismatch and ends without an event.
  unsigned serial = ++ad.loadSerial;
  AdBehaviour behaviour = Behaviour(ad.Format());
  // No event at all follows here, neither loaded nor failed, but the number above has already
  // cancelled any earlier load.
  if (behaviour.fill == AdFill::Never) return;
  bool fills = behaviour.fill == AdFill::Always;
  After(behaviour.loadSeconds, OnLiveAd(ad.shared_from_this(), [this, serial, fills](AdMobAd& loading) {
          if (loading.loadSerial != serial) return;  // a newer load replaced this one
          Raise(OnLiveAd(loading.shared_from_this(), [serial, fills](AdMobAd& done) {
            // Checked again because another load can start between raising the event and its
            // running.
            if (done.loadSerial != serial) return;
            if (fills) {
              done.loaded = true;
              done.loadedEvent.Invoke();
            } else {
              done.failedToLoadEvent.Invoke("No fill");
            }
          }));
        }));
}

void AdMobSdk::StartShow(AdMobFullScreenAd& ad) {
  Record("show", ad.UnitId());
  AdBehaviour behaviour = Behaviour(ad.Format());
  auto self = std::static_pointer_cast<AdMobFullScreenAd>(ad.shared_from_this());
  auto fail = [&](std::string message) {
    Raise(OnLiveAd(self, [message](AdMobFullScreenAd& failed) { failed.failedToShowEvent.Invoke(message); }));
  };
  // An ad on screen still counts as loaded; it is used up when it closes.
  if (onScreen.lock() == self) return fail("The ad is already on screen");
  // The order of these tests picks the message: the ad on screen is still loaded, so it had to be
  // recognised first.
  if (!ad.IsLoaded()) return fail("The ad is not loaded");
  if (ShowingAd()) return fail("Another full-screen ad is on screen");
  if (behaviour.showResult == AdShowResult::Failed) {
    // A failed show uses the ad up, so it must be loaded again before the next try.
    ad.loaded = false;
    return fail("The ad failed to show");
  }
  // Kept weakly: if the application drops the ad while it is on screen, closing it raises no
  // events.
  onScreen = self;
  // The reward is settled when the ad opens, so changing the behaviour while it is on screen has
  // no effect on it.
  onScreenEarnsReward = behaviour.earnReward && behaviour.showResult != AdShowResult::Skipped;
  ShowTestAd(ad.Format(), ad.UnitId(), behaviour);
}

void AdMobSdk::OnTestAdClosed(const TestAdState&) {
  auto shown = onScreen.lock();
  onScreen.reset();
  if (!shown) return;
  shown->loaded = false;
  // The reward event is raised before the closed event, and only for a rewarded ad.
  if (auto* rewarded = dynamic_cast<AdMobRewarded*>(shown.get()); rewarded && onScreenEarnsReward) {
    Raise(OnLiveAd(std::static_pointer_cast<AdMobRewarded>(shown),
                   [](AdMobRewarded& ad) { ad.rewardEarnedEvent.Invoke(); }));
  }
  Raise(OnLiveAd(shown, [](AdMobFullScreenAd& ad) { ad.closedEvent.Invoke(); }));
}

std::shared_ptr<AdMobBanner> AdMobSdk::VisibleBanner() const {
  // Goes from the newest ad to the oldest, so of several visible banners the one created last is
  // returned.
  for (auto it = ads.rbegin(); it != ads.rend(); ++it) {
    auto ad = it->lock();
    if (auto* banner = dynamic_cast<AdMobBanner*>(ad.get()); banner && banner->Visible()) {
      return std::static_pointer_cast<AdMobBanner>(ad);
    }
  }
  return nullptr;
}

bool AdMobSdk::BannerVisible() const { return VisibleBanner() != nullptr; }

void AdMobSdk::ClickBanner() {
  auto banner = VisibleBanner();
  if (!banner) return;
  Record("click", banner->UnitId());
  Raise(OnLiveAd(banner, [](AdMobBanner& ad) { ad.closedEvent.Invoke(); }));
}

}  // namespace platform
