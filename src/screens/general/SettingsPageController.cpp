/*
 * Keeps three things in step: the pager's centred panel, the selected locale and the saved
 * preference, with a sound toggle and its caption beside them. Panel index and position in
 * availableLocales are the same number, so StartPopup must fill that list before a panel can be
 * turned into a locale. Pager and toggle events arrive through listeners held between Subscribe
 * and Unsubscribe. UpdatePopup works the other way round, from the selected locale to its panel.
 */
#include "screens/general/SettingsPageController.h"

#include <stdexcept>
#include <string>

#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "framework/ScreenElements.h"
#include "screens/general/SettingsPageView.h"
#include "services/LocalePreference.h"
#include "services/SoundsManager.h"

namespace app {

void SettingsPageController::OnCreate() {
  BaseScreenControllerWithClose::OnCreate();
  currentView = ScreenViewAs<SettingsPageView>(view, *this, "SettingsPageView");
}

void SettingsPageController::OnStart() {
  BaseScreenController::OnStart();
  StartPopup();
}

void SettingsPageController::StartPopup() {
  if (popupStarted) return;
  popupStarted = true;
  // Filled even without a view, and only once: a second pass would list each locale twice and
  // break the match with the panels.
  for (const auto& locale : Loop().Locales().AvailableLocales()) availableLocales.push_back(locale.get());
  if (!currentView) return;
  if (engine::HorizontalScrollSnap* pager = currentView->ScrollSnap()) {
    pager->GoToPanel(0);
    // A pager without content counts as zero panels. A mismatch is only logged, and the popup goes
    // on working for the panels that have a locale.
    std::size_t panels = pager->Content() ? pager->Content()->Object().Children().size() : 0;
    if (panels != availableLocales.size()) {
      engine::Log::Exception("SettingsPageController",
                             std::length_error(PanelCountMismatchText + std::to_string(panels) + " " +
                                               std::to_string(availableLocales.size())));
    }
  }
  // A change raises the toggle's event, whose handler then runs as for a tap.
  if (currentView->SoundButton()) currentView->SoundButton()->SetIsOn(SoundsManager::IsSoundOn());
  // Needed even after SetIsOn: a toggle already in the right state changes nothing, and the
  // caption would stay unset.
  UpdateSoundText();
}

void SettingsPageController::UpdatePopup() {
  StartPopup();
  engine::HorizontalScrollSnap* pager = currentView ? currentView->ScrollSnap() : nullptr;
  if (!pager) return;
  if (availableLocales.empty()) {
    engine::Log::Error("The settings popup has no locales to choose from");
    return;
  }
  engine::Locale* current = Loop().Locales().SelectedLocale();
  for (std::size_t i = 0; i < availableLocales.size(); ++i) {
    // Locales are compared by address, so the list has to hold the localization service's own
    // objects, not copies.
    if (availableLocales[i] == current) {
      pager->GoToPanel(static_cast<int>(i));
      return;
    }
  }
  engine::Log::Warning(UnknownLangCodeText + (current ? current->code : std::string()) + "\nResetting to default");
  pager->GoToPanel(0);
  // The fallback is selected and saved directly, without relying on the pager to report a newly
  // centred panel.
  LangButtonClick(availableLocales[0]);
}

void SettingsPageController::Subscribe() {
  BaseScreenControllerWithClose::Subscribe();
  if (!currentView) return;
  if (engine::HorizontalScrollSnap* pager = currentView->ScrollSnap()) {
    panelToken = pager->onPanelCentered.AddListener([this](int now, int previous) { OnPanelCentered(now, previous); });
  }
  if (engine::Toggle* sound = currentView->SoundButton()) {
    soundToken = sound->onValueChanged.AddListener([this](bool isOn) { SoundToggleClick(isOn); });
  }
}

void SettingsPageController::Unsubscribe() {
  // A token of 0 means no listener was added. Clearing both afterwards makes a repeated call
  // harmless to the listeners.
  if (currentView && currentView->ScrollSnap() && panelToken) currentView->ScrollSnap()->onPanelCentered.RemoveListener(panelToken);
  if (currentView && currentView->SoundButton() && soundToken) currentView->SoundButton()->onValueChanged.RemoveListener(soundToken);
  panelToken = soundToken = 0;
  BaseScreenControllerWithClose::Unsubscribe();
}

void SettingsPageController::OnPanelCentered(int newPanelID, int /*oldPanelID*/) {
  // The negative test comes first because -1 cast to size_t would become a huge index. With 3
  // locales, panels 0 to 2 choose one and panel 3 is refused.
  if (newPanelID < 0 || static_cast<std::size_t>(newPanelID) >= availableLocales.size()) {
    // More panels than locales: the extra panels choose nothing.
    engine::Log::Error("Language panel without a locale -> " + std::to_string(newPanelID));
    return;
  }
  LangButtonClick(availableLocales[static_cast<std::size_t>(newPanelID)]);
}

void SettingsPageController::LangButtonClick(engine::Locale* locale) {
  engine::Localization& locales = Loop().Locales();
  locales.SelectLocale(locale);
  // The caption beside the sound switch is set in code, so it follows the new language here.
  UpdateSoundText();
  // The saved code is read back from the service, not taken from the argument; with nothing
  // selected the earlier preference stays.
  if (!locales.SelectedLocale()) return;
  engine::Preferences& prefs = Loop().Prefs();
  prefs.SetString(LocalePreferenceKey, locales.SelectedLocale()->code);
  prefs.Save();
}

void SettingsPageController::SoundToggleClick(bool isOn) {
  SoundsManager::SetIsSoundOn(isOn);
  UpdateSoundText();
  // After the switch, so the click is heard only when the sound has just been switched on.
  soundsManager->PlayClick();
}

void SettingsPageController::UpdateSoundText() {
  if (!currentView || !currentView->SoundText()) return;
  currentView->SoundText()->SetText(
      Loop().Locales().GetString(SoundsManager::IsSoundOn() ? SoundEnabledTextKey : SoundDisabledTextKey));
}

}  // namespace app
