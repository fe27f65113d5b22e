#pragma once
// The watch-ad offer: a small popup that offers a rewarded ad before an action goes ahead. Yes
// closes it and asks the ads manager for a rewarded ad; `shownCallback` then runs whether or not
// an ad could be watched, except when the user closes an AdMob rewarded ad before its reward. No
// and back only close it. Every button runs `closedCallback` first.
//
// `shownCallback` may run where the ad SDK reports, so one that changes screens posts that work to
// the MainLoopDispatcher.
#include "engine/Signal.h"
#include "framework/BaseScreenController.h"
#include "framework/ClickBinding.h"
#include "framework/ScreenHooks.h"

namespace app {

class WatchAdScreenView;

class WatchAdScreenController : public BaseScreenController, public WatchAdPopupHook {
 public:
  // What to do once the ad request has been answered; may be empty.
  engine::Action shownCallback;
  // What to do when any of the buttons closes the popup; may be empty.
  engine::Action closedCallback;

  // Replaces both callbacks (neither is cleared after use), then shows the popup.
  void Show(engine::Action shownCallback, engine::Action closedCallback) override;
  void Hide();
  void OnYesButtonClick();
  // The no and the back button.
  void OnNoButtonClick();

  WatchAdScreenView* CurrentView() const { return currentView; }

 protected:
  void OnCreate() override;
  void Subscribe() override;
  // Detaches exactly the three handlers of Subscribe.
  void Unsubscribe() override;

 private:
  void ShowRewardedAdsCallback();

  WatchAdScreenView* currentView = nullptr;
  ClickBinding yesBinding;
  ClickBinding noBinding;
  ClickBinding backBinding;
};

}  // namespace app
