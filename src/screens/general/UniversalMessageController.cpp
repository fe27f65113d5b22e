#include "screens/general/UniversalMessageController.h"

#include "engine/Input.h"
#include "engine/MainLoop.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "framework/ScreenElements.h"
#include "framework/WindowsManager.h"
#include "screens/general/UniversalMessageView.h"
#include "services/SoundsManager.h"

namespace app {

void UniversalMessageController::OnCreate() {
  BaseScreenController::OnCreate();
  currentView = ScreenViewAs<UniversalMessageView>(view, *this, "UniversalMessageView");
}

void UniversalMessageController::SetMessage(const std::string& text) {
  // A popup whose object was inactive at load is created only when first shown, which comes after
  // its text is set; the view is taken here then.
  if (!currentView) currentView = dynamic_cast<UniversalMessageView*>(&RequireView());
  if (currentView && currentView->MessageText()) currentView->MessageText()->SetText(text);
}

void UniversalMessageController::Subscribe() {
  BaseScreenController::Subscribe();
  if (currentView) yesBinding.Attach(currentView->YesButton(), [this] { OnYesButtonClick(); });
}

void UniversalMessageController::Unsubscribe() {
  yesBinding.Detach();
  BaseScreenController::Unsubscribe();
}

void UniversalMessageController::OnUpdate() {
  // The back key closes the popup as its button does, without the click sound.
  if (Loop().GetInput().GetKeyDown(engine::KeyCode::Escape)) windowsManager->HideUniversalMessage();
}

void UniversalMessageController::OnYesButtonClick() {
  soundsManager->PlayClick();
  windowsManager->HideUniversalMessage();
}

}  // namespace app
