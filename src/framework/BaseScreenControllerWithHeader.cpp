/*
 * Binds the header's language button to the settings popup while the screen is active. OnCreate
 * takes the typed view, Enabled keeps the token of the listener it adds, and Disabled hands that
 * token back so that other listeners on the button stay.
 */
#include "framework/BaseScreenControllerWithHeader.h"

#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "framework/BaseScreenViewWithHeader.h"
#include "framework/WindowsManager.h"
#include "services/SoundsManager.h"

namespace app {

engine::Signal<>& BaseScreenControllerWithHeader::OnLanguageChanged() {
  // Built on the first call and shared by all callers, whichever screen asks.
  static engine::Signal<> signal;
  return signal;
}

void BaseScreenControllerWithHeader::OnCreate() {
  BaseScreenController::OnCreate();
  currentView = dynamic_cast<BaseScreenViewWithHeader*>(view);
  if (!currentView || !currentView->LanguageBtn()) {
    engine::Log::Error("Header screen without a header view and language button on '" + Object().Path() + "'");
  }
}

void BaseScreenControllerWithHeader::Enabled() {
  Subscribe();
  if (currentView && currentView->LanguageBtn()) {
    languageToken = currentView->LanguageBtn()->onClick.AddListener([this] { ShowLanguagePopup(); });
  }
}

void BaseScreenControllerWithHeader::Disabled() {
  Unsubscribe();
  // A zero token means nothing is attached, so a second disable in a row removes nothing.
  if (currentView && currentView->LanguageBtn() && languageToken != 0) {
    currentView->LanguageBtn()->onClick.RemoveListener(languageToken);
    languageToken = 0;
  }
}

void BaseScreenControllerWithHeader::ShowLanguagePopup() {
  soundsManager->PlayClick();
  windowsManager->ShowSettingsPopup();
}

}  // namespace app
