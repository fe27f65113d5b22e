#pragma once
// The one-button message popup. The window manager puts a localized text in it and shows it over
// the current page, which stays shown; the button, or the back key, hides only the popup.
#include <string>

#include "framework/BaseScreenController.h"
#include "framework/ClickBinding.h"
#include "framework/ScreenHooks.h"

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
  // The back key closes the popup as its button does; the page holds the key for itself, so the
  // screen underneath stays (its UIPage is back-modal in the layout).
  void OnUpdate() override;

 private:
  void OnYesButtonClick();

  UniversalMessageView* currentView = nullptr;
  ClickBinding yesBinding;
};

}  // namespace app
