/*
 * Runs the close path: a tap plays the click, passes through the ads manager and ends in GoBackJob
 * on the main loop. The button is bound after Subscribe when the object becomes active, and
 * released before Unsubscribe.
 */
#include "framework/BaseScreenControllerWithClose.h"

#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "framework/BaseScreenViewWithClose.h"
#include "framework/PostToMainLoop.h"
#include "services/SoundsManager.h"
#include "services/ads/AdsManager.h"

namespace app {

void BaseScreenControllerWithClose::OnCreate() {
  BaseScreenController::OnCreate();
  // A view of another type gives null, and the screen then works without close handling.
  currentView = dynamic_cast<BaseScreenViewWithClose*>(view);
  if (!currentView) engine::Log::Error("Close-button screen without a close-button view on '" + Object().Path() + "'");
}

void BaseScreenControllerWithClose::Enabled() {
  Subscribe();
  if (currentView && currentView->CloseButton()) {
    currentView->CloseButton()->onClick.AddListener([this] { OnCloseEvent(); });
  }
}

void BaseScreenControllerWithClose::Disabled() {
  if (currentView && currentView->CloseButton()) currentView->CloseButton()->onClick.RemoveAllListeners();
  Unsubscribe();
}

void BaseScreenControllerWithClose::OnCloseEvent() {
  soundsManager->PlayClick();
  // The routine is created inside the callback, so going back waits until the ads manager calls
  // it.
  adsManager->ShowAdmobInterstitial([this] { PostToMainLoop(GoBackJob()); });
}

}  // namespace app
