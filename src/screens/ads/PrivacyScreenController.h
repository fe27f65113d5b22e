#pragma once
// The privacy screen: the policy text in a scroll area. Each show lays the text out again and
// opens it at the top; accept returns to the main screen with the menu bar's first section
// selected. Nothing is stored.
#include "engine/Routine.h"
#include "framework/BaseScreenController.h"
#include "framework/ClickBinding.h"

namespace app {

class PrivacyScreenView;

class PrivacyScreenController : public BaseScreenController {
 public:
  // The base show, then the text is laid out again and scrolled to the top on the next frame.
  void ShowThis(bool withoutHide) override;

  PrivacyScreenView* CurrentView() const { return currentView; }

 protected:
  void OnCreate() override;
  void Subscribe() override;
  void Unsubscribe() override;

 private:
  void OnAcceptButtonClick();
  // A job on the application-wide host; the handle is not kept.
  void UpdateLayout();
  // Fitter off, end of frame, fitter on (it measures the text again), then the top.
  engine::Routine UpdateLayoutInternal();

  PrivacyScreenView* currentView = nullptr;
  ClickBinding acceptBinding;
};

}  // namespace app
