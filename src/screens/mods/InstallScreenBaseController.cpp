#include "mods/InstallScreenBaseController.h"

#include "ads/AdsManager.h"
#include "core/SoundsManager.h"
#include "mods/InstallScreenViewBase.h"
#include "ui/framework/PostToMainLoop.h"
#include "ui/framework/ScreenElements.h"
#include "ui/screens/ReviewRequester.h"

namespace app {

void InstallScreenBaseController::OnCreate() {
  BaseScreenController::OnCreate();
  currentView = ScreenViewAs<InstallScreenViewBase>(view, *this, "InstallScreenViewBase");
}

void InstallScreenBaseController::Subscribe() {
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
  adsManager->ShowAdmobInterstitial([this] { PostToMainLoop(GoBackJob()); });
}

void InstallScreenBaseController::OnRateUsButtonClick() {
  soundsManager->PlayClick();
  ReviewRequester::RequestReview();
}

}  // namespace app
