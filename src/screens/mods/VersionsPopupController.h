#pragma once
// The one supported-versions popup: shows the localized list of game versions of a mod
// ("versions_<id + 1>"), looked up at each showing. Closing asks the window manager, which puts an
// interstitial before the popup goes.
#include "framework/BaseScreenControllerWithClose.h"
#include "framework/ScreenHooks.h"

namespace app {

class VersionsPopupView;

class VersionsPopupController : public BaseScreenControllerWithClose, public VersionsPopupHook {
 public:
  // Fills the text for mod `id`, then shows the popup.
  void Show(int id) override;

  int ModId() const { return modId; }
  VersionsPopupView* CurrentView() const { return currentView; }

 protected:
  void OnCreate() override;
  void OnCloseEvent() override;

 private:
  VersionsPopupView* currentView = nullptr;
  int modId = 0;
};

}  // namespace app
