/*
 * Fills the versions popup with the localized text of one mod and shows it; closing goes through
 * the windows manager.
 */
#include "screens/mods/VersionsPopupController.h"

#include "engine/Localization.h"
#include "engine/MainLoop.h"
#include "engine/ui/Label.h"
#include "framework/ScreenElements.h"
#include "framework/WindowsManager.h"
#include "screens/mods/VersionsPopupView.h"
#include "services/SoundsManager.h"
#include "services/catalogue/ModDescriptionsSO.h"

namespace app {

void VersionsPopupController::OnCreate() {
  BaseScreenControllerWithClose::OnCreate();
  currentView = ScreenViewAs<VersionsPopupView>(view, *this, "VersionsPopupView");
}

void VersionsPopupController::Show(int id) {
  modId = id;
  // A popup whose object was inactive at load is created only when first shown, after this.
  if (!currentView) currentView = dynamic_cast<VersionsPopupView*>(&RequireView());
  if (currentView && currentView->VersionsText()) {
    // The text is set before the popup is shown, so it never appears with the previous mod's
    // versions when the label exists.
    currentView->VersionsText()->SetText(engine::Locales().GetString(ModDescriptionsSO::VersionsKey(id)));
  }
  ShowThis(false);
}

void VersionsPopupController::OnCloseEvent() {
  soundsManager->PlayClick();
  windowsManager->HideVersionsPopup();
}

}  // namespace app
