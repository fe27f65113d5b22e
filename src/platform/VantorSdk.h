#pragma once
// The desktop stand-in for the Vantor ads SDK (the second network): initialise with a game id and
// an initialisation listener, load and show placements with listeners, a banner with load and show
// options, and consent metadata. Behaviour comes from the settings under "ads.vantor." (see
// AdNetworkStandIn.h), plus `ads.vantor.initialization` = complete | fail (default complete).
//
// A placement's format is told by its name: "Banner..." is a banner, "Rewarded..." a rewarded ad,
// "Interstitial..." an interstitial; loading any other name fails with InvalidArgument.
// Listener calls and option callbacks are delivered on the main loop in the SDK's update after the
// moment they happen. Details of this stand-in:
// - a load before initialisation was asked for, or after it failed, fails at once (NotInitialized);
// - showing a placement that has not loaded, or while a full-screen ad of this SDK is on screen,
//   or with showResult "failed", reports a show failure; otherwise it starts the test ad, consumes
//   the placement's load and, when the ad is closed, completes with "completed" or "skipped";
// - showing a banner that has not loaded does nothing; hiding with destroy drops its load.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/AdNetworkStandIn.h"

namespace platform {

enum class VantorInitializationError { Unknown, InternalError, InvalidArgument };
enum class VantorLoadError { Unknown, NotInitialized, InternalError, InvalidArgument, NoFill };
enum class VantorShowError { Unknown, NotInitialized, NotReady, AlreadyShowing, VideoPlayerError };
enum class VantorShowCompletionState { Completed, Skipped, Unknown };
enum class VantorBannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

std::string_view VantorBannerPositionName(VantorBannerPosition position);

class VantorInitializationListener {
 public:
  virtual ~VantorInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(VantorInitializationError error, const std::string& message) = 0;
};

class VantorLoadListener {
 public:
  virtual ~VantorLoadListener() = default;
  virtual void OnVantorAdsAdLoaded(const std::string& placementId) = 0;
  virtual void OnVantorAdsFailedToLoad(const std::string& placementId, VantorLoadError error,
                                       const std::string& message) = 0;
};

class VantorShowListener {
 public:
  virtual ~VantorShowListener() = default;
  virtual void OnVantorAdsShowFailure(const std::string& placementId, VantorShowError error,
                                      const std::string& message) = 0;
  virtual void OnVantorAdsShowStart(const std::string& placementId) = 0;
  virtual void OnVantorAdsShowClick(const std::string& placementId) = 0;
  virtual void OnVantorAdsShowComplete(const std::string& placementId, VantorShowCompletionState state) = 0;
};

struct VantorBannerLoadOptions {
  std::function<void()> loadCallback;
  std::function<void(const std::string& message)> errorCallback;
};

struct VantorBannerShowOptions {
  std::function<void()> showCallback;
  std::function<void()> hideCallback;
};

// Consent and other metadata: a category with key/value entries.
struct VantorMetadata {
  std::string category;
  std::map<std::string, std::string> entries;
  VantorMetadata& Set(std::string key, std::string value) {
    entries[std::move(key)] = std::move(value);
    return *this;
  }
};

class VantorSdk : public AdNetworkStandIn {
 public:
  static constexpr std::string_view NetworkName = "vantor";
  static constexpr std::string_view InitializationKey = "ads.vantor.initialization";

  VantorSdk();
  ~VantorSdk() override;

  // The run's SDK: null before first use.
  static VantorSdk* Instance();
  // The run's SDK, made on first use on a root object "VantorSdk" of the current scene.
  static VantorSdk& Get();

  void Initialize(const std::string& gameId, bool testMode, VantorInitializationListener* listener);
  bool IsInitialized() const { return initialized; }
  const std::string& GameId() const { return gameId; }
  bool TestMode() const { return testMode; }

  void Load(const std::string& placementId, VantorLoadListener* listener);
  void Show(const std::string& placementId, VantorShowListener* listener);
  bool IsPlacementLoaded(const std::string& placementId) const { return loadedPlacements.contains(placementId); }

  void SetBannerPosition(VantorBannerPosition position);
  VantorBannerPosition BannerPosition() const { return bannerPosition; }
  void LoadBanner(const std::string& placementId, VantorBannerLoadOptions options);
  void ShowBanner(const std::string& placementId, VantorBannerShowOptions options);
  void HideBanner(bool destroy);
  bool BannerVisible() const override { return bannerVisible; }

  void SetMetadata(const VantorMetadata& metadata);

  // A listener that is going away: nothing more is delivered to it.
  void ForgetListener(const void* listener) { forgotten.insert(listener); }

 protected:
  void OnTestAdClosed(const TestAdState& ad) override;
  void OnDestroy() override;

 private:
  // Queues `call` for `listener`, skipped at delivery if the listener was forgotten meanwhile.
  template <class L, class F>
  void Deliver(L* listener, F call);
  void FailLoad(const std::string& placementId, VantorLoadListener* listener, VantorLoadError error,
                const std::string& message);

  std::string gameId;
  bool testMode = false;
  bool initializeAsked = false;
  bool initialized = false;
  bool initializationFailed = false;
  std::set<std::string> loadedPlacements;
  std::map<std::string, unsigned> loadSerials;
  std::set<const void*> forgotten;
  VantorShowListener* onScreenListener = nullptr;
  AdShowResult onScreenResult = AdShowResult::Completed;
  VantorBannerPosition bannerPosition = VantorBannerPosition::BottomCenter;
  std::string bannerPlacement;
  bool bannerLoaded = false;
  bool bannerVisible = false;
  std::function<void()> bannerHideCallback;
  unsigned bannerSerial = 0;
};

}  // namespace platform
