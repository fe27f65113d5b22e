#pragma once
// The one-button message popup. The window manager puts a localized text in it and shows it over
// the current page, which stays shown; the button hides only the popup.
#include <string>

#include "engine/Signal.h"
#include "ui/framework/BaseScreenController.h"
#include "ui/framework/ScreenHooks.h"

namespace app {

class UniversalMessageView;

class UniversalMessageController : public BaseScreenController, public MessagePopupHook {
 public:
  // The text goes into the label unchanged.
  void SetMessage(const std::string& text) override;

 protected:
  void OnCreate() override;
  void Subscribe() override;
  void Unsubscribe() override;

 private:
  void OnYesButtonClick();

  UniversalMessageView* currentView = nullptr;
  engine::ListenerToken yesToken = 0;
};

}  // namespace app
