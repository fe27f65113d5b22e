#pragma once
// The view half of a screen: references to its visual elements and two display rules, whether the
// banner ad and whether the bottom menu bar are shown with this screen. It turns showing, showing
// directly, going back and hiding into page operations plus banner and menu-bar checks.
#include "engine/Component.h"
#include "engine/Signal.h"

namespace app {

class AdsManager;
class MenuPanel;
class SoundsManager;
class UIPage;
class WindowsManager;

class BaseScreenView : public engine::Component {
 public:
  // Set in the scene.
  bool withBanner = true;
  bool withMenu = true;
  // A popup shown directly over a page that has the menu bar hides the bar; with this set, closing
  // the popup gives the bar back to that page.
  bool menuBackOnClose = false;

  // Page.ShowThis, then this screen's banner and menu rules.
  void Show(bool withoutHide);
  // Activates the page over the current one without entering the history and without touching
  // the banner (floating popups); only the menu rule applies.
  void ShowDirectly();
  // The leaving screen's banner rule first, then back; the page returned to applies its own rules.
  void GoBack();
  // With `onReady` the continuation decides how the screen leaves and the page stays as it is.
  void Hide(engine::Action onReady);
  void CheckMenu();
  void CheckBanner();

  UIPage* Page() const { return page; }
  app::MenuPanel* MenuPanel() const { return menuPanel; }

  void VisitFields(engine::FieldVisitor& visitor) override;
  void Inject(const engine::Container& container) override;

 protected:
  void OnCreate() override;
  void OnStart() override;

  bool IsButtonsBlocked() const { return isButtonsBlocked; }
  void SetIsButtonsBlocked(bool value) { isButtonsBlocked = value; }
  bool IsStartPassed() const { return isStartPassed; }
  void SetIsStartPassed(bool value) { isStartPassed = value; }

  WindowsManager* windowsManager = nullptr;
  SoundsManager* soundsManager = nullptr;
  AdsManager* adsManager = nullptr;
  app::MenuPanel* menuPanel = nullptr;

 private:
  UIPage& RequirePage();

  UIPage* page = nullptr;
  bool isButtonsBlocked = false;
  bool isStartPassed = false;
  bool menuUnderPopup = false;
};

}  // namespace app
