#pragma once
// The settings popup: the sound switch and the interface language. The language pager holds one
// panel per available locale; whichever panel comes to rest in the centre becomes the current
// locale at once and is saved, whether the user swiped to it or the pager was sent there. Closing
// is the close-button screen's usual path (click, interstitial, back one page).
#include <vector>

#include "engine/Signal.h"
#include "framework/BaseScreenControllerWithClose.h"
#include "framework/ScreenHooks.h"

namespace engine {
struct Locale;
}

namespace app {

class SettingsPageView;

class SettingsPageController : public BaseScreenControllerWithClose, public SettingsPopupHook {
 public:
  // "Translations" keys of the sound caption.
  static constexpr const char* SoundEnabledTextKey = "sound_enbl";
  static constexpr const char* SoundDisabledTextKey = "sound_dis";
  static constexpr const char* PanelCountMismatchText = "Language scroll snap child count not equals lang codes count -> ";
  static constexpr const char* UnknownLangCodeText = "Unknown lang code -> ";

  // Sends the pager to the current locale's panel; a locale that is not listed is replaced by the
  // first available one, saved. The window manager calls it right after showing the popup.
  void UpdatePopup() override;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Subscribe() override;
  void Unsubscribe() override;

 private:
  // The start steps, run once: on the first frame, or by the first UpdatePopup when the popup's
  // page hid itself before this controller's first frame came (then the start waits for the next
  // show, which is too late for the locale list UpdatePopup needs).
  void StartPopup();
  void SoundToggleClick(bool isOn);
  void OnPanelCentered(int newPanelID, int oldPanelID);
  void LangButtonClick(engine::Locale* locale);
  void UpdateSoundText();

  SettingsPageView* currentView = nullptr;
  std::vector<engine::Locale*> availableLocales;
  bool popupStarted = false;
  engine::ListenerToken panelToken = 0;
  engine::ListenerToken soundToken = 0;
};

}  // namespace app
