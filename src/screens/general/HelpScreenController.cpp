#include "ui/screens/HelpScreenController.h"

#include "core/SoundsManager.h"
#include "engine/ui/Button.h"
#include "ui/framework/ScreenElements.h"
#include "ui/framework/WindowsManager.h"
#include "ui/screens/HelpScreenView.h"

namespace app {

void HelpScreenController::OnCreate() {
  BaseScreenControllerWithClose::OnCreate();
  currentView = ScreenViewAs<HelpScreenView>(view, *this, "HelpScreenView");
}

void HelpScreenController::Subscribe() {
  BaseScreenControllerWithClose::Subscribe();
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
