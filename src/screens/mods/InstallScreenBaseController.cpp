/*
 * Wires the back and rate-us buttons of an install screen. OnCreate finds the typed view,
 * Subscribe attaches the clicks to it, and Unsubscribe detaches them.
 */
#include "screens/mods/InstallScreenBaseController.h"

#include "framework/PostToMainLoop.h"
#include "framework/ScreenElements.h"
#include "screens/general/ReviewRequester.h"
#include "screens/mods/InstallScreenViewBase.h"
#include "services/SoundsManager.h"
#include "services/ads/AdsManager.h"

namespace app {

void InstallScreenBaseController::OnCreate() {
  BaseScreenController::OnCreate();
  currentView = ScreenViewAs<InstallScreenViewBase>(view, *this, "InstallScreenViewBase");
}

void InstallScreenBaseController::Subscribe() {
  // A view of another kind leaves the pointer empty, and the screen then simply has no buttons to
  // attach.
  if (!currentView) return;
  backBinding.Attach(currentView->BackButton(), [this] { OnBackButtonClick(); });
  rateUsBinding.Attach(currentView->RateUsButton(), [this] { OnRateUsButtonClick(); });
}

void InstallScreenBaseController::Unsubscribe() {
  backBinding.Detach();
  rateUsBinding.Detach();
}

void InstallScreenBaseController::OnBackButtonClick() {
  soundsManager->PlayClick();
  // The routine is posted once the ad is over, not run inside the ad's callback.
  adsManager->ShowAdmobInterstitial([this] { PostToMainLoop(GoBackJob()); });
}

void InstallScreenBaseController::OnRateUsButtonClick() {
  soundsManager->PlayClick();
  ReviewRequester::RequestReview();
}

}  // namespace app
