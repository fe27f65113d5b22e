#pragma once
// A screen controller whose view has a close button. Closing plays the click, asks for an
// interstitial and, once the ads manager lets it go on, posts the go-back routine to the main
// loop; the screen leaves at the end of that frame.
#include "framework/BaseScreenController.h"

namespace app {

class BaseScreenViewWithClose;

class BaseScreenControllerWithClose : public BaseScreenController {
 protected:
  void OnCreate() override;
  // Subscribe, then the close button to OnCloseEvent.
  void Enabled() override;
  // Every close-button listener goes (also ones set elsewhere), then Unsubscribe.
  void Disabled() override;
  virtual void OnCloseEvent();

  // Empty when the view is of another type.
  BaseScreenViewWithClose* currentView = nullptr;
};

}  // namespace app
