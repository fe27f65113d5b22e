#include "ui/framework/BaseScreenControllerWithHeader.h"

#include "core/SoundsManager.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "ui/framework/BaseScreenViewWithHeader.h"
#include "ui/framework/WindowsManager.h"

namespace app {

engine::Signal<>& BaseScreenControllerWithHeader::OnLanguageChanged() {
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
