#pragma once
// A screen controller whose view has the header's language button, which opens the settings popup.
#include "engine/Signal.h"
#include "framework/BaseScreenController.h"

namespace app {

class BaseScreenViewWithHeader;

class BaseScreenControllerWithHeader : public BaseScreenController {
 public:
  // Kept for screens that react to a language change; nothing raises it yet.
  static engine::Signal<>& OnLanguageChanged();

 protected:
  void OnCreate() override;
  // Subscribe, then the language button.
  void Enabled() override;
  // Unsubscribe, then only this controller's language-button listener.
  void Disabled() override;

  BaseScreenViewWithHeader* currentView = nullptr;

 private:
  void ShowLanguagePopup();

  engine::ListenerToken languageToken = 0;
};

}  // namespace app
