#pragma once
// What every install screen does: back to the previous page through an interstitial, and the store
// review request without one.
#include "framework/BaseScreenController.h"
#include "framework/ClickBinding.h"

namespace app {

class InstallScreenViewBase;

class InstallScreenBaseController : public BaseScreenController {
 protected:
  void OnCreate() override;
  // Back, then rate-us.
  void Subscribe() override;
  void Unsubscribe() override;
  // Click, then an interstitial whose end posts the go-back routine to the main loop.
  virtual void OnBackButtonClick();

  // Empty when the view is of another kind.
  InstallScreenViewBase* currentView = nullptr;

 private:
  void OnRateUsButtonClick();

  ClickBinding backBinding;
  ClickBinding rateUsBinding;
};

}  // namespace app
