#pragma once
// The help screen: instructions for installing add-ons. Its policy button opens the privacy
// screen; closing goes through the window manager, which asks for an interstitial first and then
// returns to the page shown before.
#include "framework/BaseScreenControllerWithClose.h"
#include "framework/ClickBinding.h"

namespace app {

class HelpScreenView;

class HelpScreenController : public BaseScreenControllerWithClose {
 protected:
  void OnCreate() override;
  void Subscribe() override;
  void Unsubscribe() override;
  void OnCloseEvent() override;

 private:
  void OnPolicyButtonClick();

  HelpScreenView* currentView = nullptr;
  ClickBinding policyBinding;
};

}  // namespace app
