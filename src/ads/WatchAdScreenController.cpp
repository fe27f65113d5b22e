/*
 * Runs the popup that offers a rewarded ad. Show stores two callbacks and opens the popup; the
 * buttons, wired in Subscribe and released in Unsubscribe, run them. No and Back run
 * closedCallback and close the popup; Yes does the same first, then asks the ads manager for an
 * ad, whose callbacks run shownCallback.
 */
#include "ads/WatchAdScreenController.h"

#include "ads/AdsManager.h"
#include "ads/ScreenElements.h"
#include "ads/WatchAdScreenView.h"
#include "core/SoundsManager.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "ui/framework/WindowsManager.h"

namespace app {
namespace {

// A missing button gives 0, which Detach reads as nothing to remove.
engine::ListenerToken Attach(engine::Button* button, engine::Action handler) {
  return button ? button->onClick.AddListener(std::move(handler)) : 0;
}

// Clears the token even when the button is gone, so a repeated Unsubscribe removes nothing twice.
void Detach(engine::Button* button, engine::ListenerToken& token) {
  if (button && token) button->onClick.RemoveListener(token);
  token = 0;
}

// A copy runs, so a callback that shows the popup again (and so replaces itself) stays intact.
void Run(const engine::Action& callback) {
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
  yesToken = Attach(currentView->YesButton(), [this] { OnYesButtonClick(); });
  noToken = Attach(currentView->NoButton(), [this] { OnNoButtonClick(); });
  backToken = Attach(currentView->BackButton(), [this] { OnNoButtonClick(); });
}

void WatchAdScreenController::Unsubscribe() {
  if (currentView) {
    Detach(currentView->YesButton(), yesToken);
    Detach(currentView->NoButton(), noToken);
    Detach(currentView->BackButton(), backToken);
  }
  BaseScreenController::Unsubscribe();
}

void WatchAdScreenController::Show(engine::Action shown, engine::Action closed) {
  shownCallback = std::move(shown);
  closedCallback = std::move(closed);
  ShowThis(false);
}

// Unlike the No button, this does not run closedCallback itself.
void WatchAdScreenController::Hide() { windowsManager->HideWatchAdPopup(); }

void WatchAdScreenController::OnNoButtonClick() {
  Run(closedCallback);
  soundsManager->PlayClick();
  windowsManager->HideWatchAdPopup();
}

void WatchAdScreenController::OnYesButtonClick() {
  // The popup is gone before any ad shows.
  OnNoButtonClick();
  // Both arguments lead to one handler, so shownCallback runs whichever of the two the ads manager
  // calls.
  adsManager->ShowRewardedAdsCombined([this] { ShowRewardedAdsCallback(); }, [this] { ShowRewardedAdsCallback(); });
}

void WatchAdScreenController::ShowRewardedAdsCallback() { Run(shownCallback); }

}  // namespace app
