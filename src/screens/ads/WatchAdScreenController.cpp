/*
 * Carries the rewarded-ad offer from Show to the action that follows it. Show stores two actions
 * and opens the popup; a button press runs the closed action and hides the popup, and yes then
 * requests an ad whose answer leads to the shown action.
 */
#include "screens/ads/WatchAdScreenController.h"

#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "framework/ScreenElements.h"
#include "framework/WindowsManager.h"
#include "screens/ads/WatchAdScreenView.h"
#include "services/SoundsManager.h"
#include "services/ads/AdsManager.h"

namespace app {
namespace {

// A copy runs, so a callback that shows the popup again (and so replaces itself) stays intact.
void Run(const engine::Action& callback) {
  // An empty action is skipped. The copy lives until the end of the if statement, so it covers the
  // whole call.
  if (engine::Action copy = callback) copy();
}

}  // namespace

void WatchAdScreenController::OnCreate() {
  BaseScreenController::OnCreate();
  currentView = ScreenViewAs<WatchAdScreenView>(view, *this, "WatchAdScreenView");
}

void WatchAdScreenController::Subscribe() {
  BaseScreenController::Subscribe();
  if (!currentView) return;
  yesBinding.Attach(currentView->YesButton(), [this] { OnYesButtonClick(); });
  noBinding.Attach(currentView->NoButton(), [this] { OnNoButtonClick(); });
  backBinding.Attach(currentView->BackButton(), [this] { OnNoButtonClick(); });
}

void WatchAdScreenController::Unsubscribe() {
  yesBinding.Detach();
  noBinding.Detach();
  backBinding.Detach();
  BaseScreenController::Unsubscribe();
}

void WatchAdScreenController::Show(engine::Action shown, engine::Action closed) {
  // Both actions are stored before the popup is shown, so whatever the show sets off finds the new
  // pair.
  shownCallback = std::move(shown);
  closedCallback = std::move(closed);
  ShowThis(false);
}

void WatchAdScreenController::Hide() { windowsManager->HideWatchAdPopup(); }

void WatchAdScreenController::OnNoButtonClick() {
  Run(closedCallback);
  soundsManager->PlayClick();
  windowsManager->HideWatchAdPopup();
}

void WatchAdScreenController::OnYesButtonClick() {
  // The popup is gone before any ad shows.
  OnNoButtonClick();
  // Both handlers lead to the same method, so either answer continues the action. shownCallback is
  // read when the answer arrives, not when yes is pressed.
  adsManager->ShowRewardedAdsCombined([this] { ShowRewardedAdsCallback(); }, [this] { ShowRewardedAdsCallback(); });
}

void WatchAdScreenController::ShowRewardedAdsCallback() { Run(shownCallback); }

}  // namespace app
