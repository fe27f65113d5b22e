/*
 * Runs the privacy screen: each show lays the text out afresh, and accept leads to the main
 * screen. ShowThis only starts the layout routine and returns; the measuring and scrolling follow
 * after the frame's end. The accept handler is attached in Subscribe and detached in Unsubscribe.
 */
#include "screens/ads/PrivacyScreenController.h"

#include "engine/RoutineJob.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"
#include "framework/MenuPanel.h"
#include "framework/ScreenElements.h"
#include "framework/WindowsManager.h"
#include "screens/ads/PrivacyScreenView.h"
#include "services/SoundsManager.h"

namespace app {

void PrivacyScreenController::OnCreate() {
  BaseScreenController::OnCreate();
  currentView = ScreenViewAs<PrivacyScreenView>(view, *this, "PrivacyScreenView");
}

void PrivacyScreenController::Subscribe() {
  BaseScreenController::Subscribe();
  if (currentView) acceptBinding.Attach(currentView->AcceptButton(), [this] { OnAcceptButtonClick(); });
}

// Tears down in the reverse order of Subscribe: the own handler first, then the base's.
void PrivacyScreenController::Unsubscribe() {
  acceptBinding.Detach();
  BaseScreenController::Unsubscribe();
}

void PrivacyScreenController::ShowThis(bool withoutHide) {
  BaseScreenController::ShowThis(withoutHide);
  UpdateLayout();
}

void PrivacyScreenController::UpdateLayout() { engine::RoutineJob::Make(UpdateLayoutInternal()).Start(); }

// Either element may be absent: without a fitter the routine still waits and scrolls, without a
// scroll area it only measures the text.
engine::Routine PrivacyScreenController::UpdateLayoutInternal() {
  engine::ContentSizeFitter* fitter = currentView ? currentView->ContentFitter() : nullptr;
  if (fitter) fitter->SetEnabled(false);
  // Separates switching the fitter off from switching it on, so the two fall on different sides of
  // a frame's end.
  co_await engine::WaitEndOfFrame{};
  if (fitter) {
    fitter->SetEnabled(true);
    // Measured now, so the top is taken against the new size rather than the old one.
    fitter->Fit();
  }
  if (currentView && currentView->DescriptionScrollRect()) {
    currentView->DescriptionScrollRect()->SetVerticalNormalizedPosition(1.0f);
  }
}

void PrivacyScreenController::OnAcceptButtonClick() {
  soundsManager->PlayClick();
  if (currentView && currentView->MenuPanel()) currentView->MenuPanel()->ActivateMenuButton();
  windowsManager->ShowMainScreen();
}

}  // namespace app
