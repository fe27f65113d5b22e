/*
 * Keeps the section mark of the menu bar and moves between section pages. A toggle turned on
 * reaches OnButtonClicked through the group's event; Activate then moves the mark, and Navigate
 * asks for an interstitial before posting the page change. FollowPage works the other way, from a
 * page already shown to the mark, and sets toggles without notifying so that no second navigation
 * starts. The toggle list and buttonsScripts are matched by index.
 */
#include "framework/MenuPanel.h"

#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "framework/EventToggleGroup.h"
#include "framework/MenuPanelButton.h"
#include "framework/PostToMainLoop.h"
#include "framework/UIPage.h"
#include "framework/WindowsManager.h"
#include "services/SoundsManager.h"
#include "services/ads/AdsManager.h"

namespace app {

void MenuPanel::VisitFields(engine::FieldVisitor& visitor) { visitor.Field("settingsButton", settingsButton); }

void MenuPanel::Inject(const engine::Container& container) {
  windowsManager = &container.Resolve<WindowsManager>();
  soundsManager = &container.Resolve<SoundsManager>();
  adsManager = &container.Resolve<AdsManager>();
}

void MenuPanel::OnCreate() {
  toggleGroup = Object().GetComponent<EventToggleGroup>();
  if (!toggleGroup) {
    engine::Log::Error("MenuPanel without an EventToggleGroup on '" + Object().Path() + "'");
    return;
  }
  toggles = &toggleGroup->GetToggles();
  buttonsScripts.clear();
  for (engine::Toggle* toggle : *toggles) {
    // A toggle without a button still gets a null entry, which keeps both lists aligned; code that
    // walks buttonsScripts has to check for it.
    buttonsScripts.push_back(toggle ? toggle->Object().GetComponent<MenuPanelButton>() : nullptr);
  }
  if (settingsButton) settingsToken = settingsButton->onClick.AddListener([this] { ToSettingsBtnClick(); });
}

void MenuPanel::OnStart() {
  if (!toggleGroup) return;
  groupToken = toggleGroup->onActiveTogglesChanged.AddListener([this](engine::Toggle* t) { OnButtonClicked(t); });
  // With the mark already set, a later event for this toggle plays the click but stops in
  // Activate.
  if (!buttonsScripts.empty() && buttonsScripts[0]) buttonsScripts[0]->Activate(true);
}

void MenuPanel::OnDestroy() {
  // The token is still 0 if OnStart never attached the listener.
  if (toggleGroup && groupToken) toggleGroup->onActiveTogglesChanged.RemoveListener(groupToken);
  if (settingsButton && settingsToken) settingsButton->onClick.RemoveListener(settingsToken);
}

void MenuPanel::OnButtonClicked(engine::Toggle* toggle) {
  soundsManager->PlayClick();
  if (toggle) Activate(toggle->Object().GetComponent<MenuPanelButton>());
}

void MenuPanel::Activate(MenuPanelButton* btn) {
  if (!btn || btn->IsActivated()) return;
  ResetButtons();
  btn->Activate(true);
  Navigate(btn);
}

void MenuPanel::Navigate(MenuPanelButton* btn) {
  // The lambdas capture this pointer by value and not the bar, so running them later does not
  // touch the panel.
  WindowsManager* navigator = windowsManager;
  engine::Action navigation;
  switch (btn->ButtonType()) {
    case MenuPanelType::MainMenu:
      navigation = [navigator] { navigator->ShowMainScreen(); };
      break;
    case MenuPanelType::Instuction:
      navigation = [navigator] { navigator->ShowInstructionScreen(); };
      break;
    case MenuPanelType::Policy:
      navigation = [navigator] { navigator->ShowPolicyScreen(nullptr); };
      break;
    default:
      // A section the bar does not know: the mark moves, nothing else happens.
      return;
  }
  adsManager->ShowAdmobInterstitial([navigation] { PostToMainLoop(navigation); });
}

void MenuPanel::ActivateMenuButton() {
  // Marks go first: the event raised by SetIsOn would otherwise stop at the IsActivated check in
  // Activate when the first button is still marked.
  ResetButtons();
  if (toggles && !toggles->empty() && toggles->front()) toggles->front()->SetIsOn(true);
}

void MenuPanel::Show(bool isShow) { Object().SetActive(isShow); }

bool MenuPanel::Shown() const { return Object().ActiveSelf(); }

void MenuPanel::FollowPage(UIPage* shown) {
  if (!shown || !toggles) return;
  for (std::size_t i = 0; i < buttonsScripts.size(); ++i) {
    MenuPanelButton* button = buttonsScripts[i];
    // With three sections and the third one's page shown, i reaches 2: button 2 is marked, toggle
    // 2 goes on, then toggles 0 and 1 go off.
    if (!button || windowsManager->SectionPage(button->ButtonType()) != shown) continue;
    ResetButtons();
    button->Activate(true);
    // Quietly: the section is already on screen. The marked toggle first, so that an exclusive
    // group never sees all of them off; the others explicitly, as a hidden bar has no group.
    if (i < toggles->size() && (*toggles)[i]) (*toggles)[i]->SetIsOnWithoutNotify(true);
    for (std::size_t j = 0; j < toggles->size(); ++j) {
      if (j != i && (*toggles)[j]) (*toggles)[j]->SetIsOnWithoutNotify(false);
    }
    return;
  }
}

void MenuPanel::OnMarkedButtonTapped(MenuPanelButton* btn) {
  if (!btn || !btn->IsActivated()) return;
  UIPage* page = windowsManager->SectionPage(btn->ButtonType());
  // A null page counts as not on screen, so the tap still navigates.
  if (page && page->Object().ActiveInHierarchy()) return;
  soundsManager->PlayClick();
  // Navigate is called directly because Activate returns at once for a button that is already
  // marked.
  Navigate(btn);
}

void MenuPanel::ToSettingsBtnClick() { windowsManager->ShowSettingsPopup(); }

void MenuPanel::ResetButtons() {
  for (MenuPanelButton* button : buttonsScripts) {
    if (button) button->Activate(false);
  }
}

}  // namespace app
