#pragma once
// The bottom menu bar: section toggles (main mod list, instructions, policy) in one exclusive group
// and a separate settings button. Switching sections asks for an interstitial first; the
// navigation is posted to the main loop when the ads manager lets it go on. Every screen's view
// shows or hides the bar by its own rule.
#include <vector>

#include "engine/Component.h"
#include "engine/Signal.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace app {

class AdsManager;
class EventToggleGroup;
class MenuPanelButton;
class SoundsManager;
class UIPage;
class WindowsManager;

class MenuPanel : public engine::Component {
 public:
  // Makes `btn` the active section and navigates to it; nothing when it already is.
  void Activate(MenuPanelButton* btn);
  // Clears the marks and turns the first toggle on; when that toggle was off, its event brings
  // the main section back through the usual path (click, interstitial, main screen).
  void ActivateMenuButton();
  // Activates or deactivates the bar's object.
  void Show(bool isShow);
  bool Shown() const;
  // The mark follows the screen: when a section's page is shown (by the bar, a close or Back),
  // that section is marked and its toggle turned on, without an ad or a navigation. Any other
  // page leaves the mark as it is.
  void FollowPage(UIPage* shown);
  // A tap on the marked button raises no toggle event; while that section's page is not on
  // screen it opens the section as a tap on another section would.
  void OnMarkedButtonTapped(MenuPanelButton* btn);

  const std::vector<MenuPanelButton*>& ButtonsScripts() const { return buttonsScripts; }
  EventToggleGroup* Group() const { return toggleGroup; }

  void VisitFields(engine::FieldVisitor& visitor) override;
  void Inject(const engine::Container& container) override;

 protected:
  void OnCreate() override;
  // Marks the first button without navigating and without an ad.
  void OnStart() override;
  void OnDestroy() override;

 private:
  // No click sound and no ad: the window manager opens the popup and hides the banner.
  void ToSettingsBtnClick();
  void OnButtonClicked(engine::Toggle* toggle);
  void ResetButtons();
  // The interstitial request and the section's navigation after it.
  void Navigate(MenuPanelButton* btn);

  engine::Button* settingsButton = nullptr;
  WindowsManager* windowsManager = nullptr;
  SoundsManager* soundsManager = nullptr;
  AdsManager* adsManager = nullptr;
  EventToggleGroup* toggleGroup = nullptr;
  // The group's own list, not a copy.
  std::vector<engine::Toggle*>* toggles = nullptr;
  // Built once at creation, one per toggle in the same order.
  std::vector<MenuPanelButton*> buttonsScripts;
  engine::ListenerToken settingsToken = 0;
  engine::ListenerToken groupToken = 0;
};

}  // namespace app
