#pragma once
// The start of an ads manager stand-in for screen tests (the ad networks are outside this
// machine): no interstitial is ready, so its continuation runs at once, unless the test keeps an
// ad "on screen" (holdInterstitials), in which case the continuation waits for
// FinishInterstitial. Banners, preloads and rewarded ads are left to each test's stand-in.
#include <utility>

#include "engine/Signal.h"
#include "services/ads/AdsManager.h"

namespace testsupport {

class HoldingAdsManager : public app::AdsManager {
 public:
  void ShowAdmobInterstitial(engine::Action onFinish) override {
    InterstitialAsked();
    ++interstitials;
    if (holdInterstitials) {
      pendingInterstitial = std::move(onFinish);
    } else if (onFinish) {
      onFinish();
    }
  }

  void FinishInterstitial() {
    if (engine::Action finish = std::exchange(pendingInterstitial, nullptr)) finish();
  }

  int interstitials = 0;
  bool holdInterstitials = false;
  engine::Action pendingInterstitial;

 protected:
  // Before the interstitial is counted or its continuation runs; for stand-ins that journal.
  virtual void InterstitialAsked() {}

  // Nothing to set up: no networks.
  void OnCreate() override {}
  void OnStart() override {}
};

}  // namespace testsupport
