/*
 * Connects the help screen's buttons to the window manager: one opens the policy screen, closing
 * hides the help screen, and both play a click first.
 */
#include "ui/screens/HelpScreenController.h"

#include "ads/ScreenElements.h"
#include "core/SoundsManager.h"
#include "engine/ui/Button.h"
#include "ui/framework/WindowsManager.h"
#include "ui/screens/HelpScreenView.h"

namespace app {

void HelpScreenController::OnCreate() {
  BaseScreenControllerWithClose::OnCreate();
  currentView = ScreenViewAs<HelpScreenView>(view, *this, "HelpScreenView");
}

void HelpScreenController::Subscribe() {
  BaseScreenControllerWithClose::Subscribe();
  // A view without the policy button leaves the token at 0, and Unsubscribe then has nothing to
  // remove.
  if (currentView && currentView->PolicyBtn()) {
    policyToken = currentView->PolicyBtn()->onClick.AddListener([this] { OnPolicyButtonClick(); });
  }
}

void HelpScreenController::Unsubscribe() {
  if (currentView && currentView->PolicyBtn() && policyToken) currentView->PolicyBtn()->onClick.RemoveListener(policyToken);
  // Zeroed so that a second Unsubscribe does not remove the same listener again.
  policyToken = 0;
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
