/*
 * Handles the help screen's policy button and its close event. Both play the click sound and leave
 * the change of screen to the window manager, so no navigation state is kept here.
 */
#include "screens/general/HelpScreenController.h"

#include "engine/ui/Button.h"
#include "framework/ScreenElements.h"
#include "framework/WindowsManager.h"
#include "screens/general/HelpScreenView.h"
#include "services/SoundsManager.h"

namespace app {

void HelpScreenController::OnCreate() {
  BaseScreenControllerWithClose::OnCreate();
  currentView = ScreenViewAs<HelpScreenView>(view, *this, "HelpScreenView");
}

void HelpScreenController::Subscribe() {
  BaseScreenControllerWithClose::Subscribe();
  // Without a view only the policy button stays unwired; the base class has subscribed by then.
  if (currentView) policyBinding.Attach(currentView->PolicyBtn(), [this] { OnPolicyButtonClick(); });
}

void HelpScreenController::Unsubscribe() {
  policyBinding.Detach();
  BaseScreenControllerWithClose::Unsubscribe();
}

void HelpScreenController::OnPolicyButtonClick() {
  soundsManager->PlayClick();
  windowsManager->ShowPolicyScreen(nullptr);
}

void HelpScreenController::OnCloseEvent() {
  soundsManager->PlayClick();
  windowsManager->HideInstructionScreen(true);
}

}  // namespace app
