#pragma once
// The single navigator. Screens never show each other: they ask the window manager, which knows
// every screen through its WindowsManagerView and turns each request into a short fixed sequence
// of screen operations, banner changes and, for some closings, an interstitial first. Every
// continuation handed to the ads manager only posts its navigation to the main loop.
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Signal.h"
#include "framework/MenuPanelType.h"

namespace engine {
class ScrollRect;
}

namespace app {

class AdsManager;
class BaseScreenControllerWithClose;
class UIPageController;
class WindowsManagerView;

class WindowsManager : public engine::Component {
 public:
  // Localized message keys shown at the end of a manual save.
  static constexpr const char* FileSavedKey = "file_saved";
  static constexpr const char* FileNotSavedKey = "file_not_saved";
  static constexpr const char* UnknownDescriptionScreenText = "Unknown description screen ID -> ";

  virtual void ShowMainScreen();
  virtual void HideMainScreen();
  // An id outside the description screens is logged and changes nothing.
  virtual void ShowAppDescriptionScreen(int id);
  virtual void HideAppDescriptionScreen();
  // Banner on, the description screen shown last hidden without a history change, then the
  // install screen for `id`; going back from it returns to that description screen.
  virtual void ShowInstallModScreen(int id);
  virtual void HideInstallModScreen();
  // The "Translations" entry of `localizedKey` in the one-button popup, over the current page.
  virtual void ShowUniversalMessage(const std::string& localizedKey);
  virtual void HideUniversalMessage();
  // Over the current page, which stays visible; the consent screen runs `onConsentShown` on accept.
  virtual void ShowConsentPage(engine::Action onConsentShown);
  virtual void HideConsentPage();
  // Always opens the policy text scrolled to the top; `callback` may be empty.
  virtual void ShowPolicyScreen(engine::Action callback);
  // Through an interstitial; with `withCallback` the stored policy callback runs once and is cleared.
  virtual void HidePolicyScreen(bool withCallback);
  virtual void ShowInstructionScreen();
  // Without ads the help screen is left in the same update.
  virtual void HideInstructionScreen(bool withAds);
  virtual void HidePrevious();
  virtual void ShowSavingPopup();
  // Ends a manual save: the saving popup goes and the message tells how the save went,
  // "file_saved" or, for a failed save, "file_not_saved".
  virtual void HideSavingPopup(bool saved);
  virtual void ShowVersionsPopup(int id);
  virtual void HideVersionsPopup();
  virtual void ShowWatchAdPopup(engine::Action shownCallback, engine::Action closedCallback);
  virtual void HideWatchAdPopup();
  virtual void ShowSettingsPopup();
  virtual void HideSettingsPopup();

  // The page a menu bar section leads to (mod list, help, policy); null for any other type or a
  // screen the scene lacks.
  class UIPage* SectionPage(MenuPanelType type) const;

  WindowsManagerView* View() const { return view; }
  engine::ScrollRect* PolicyScrollRect() const { return policyScrollRect; }
  bool HasPolicyScreenCallback() const { return static_cast<bool>(onPolicyScreenClose); }
  BaseScreenControllerWithClose* LastAppDescrScreen() const { return lastAppDescrScreen; }

  void Inject(const engine::Container& container) override;

 protected:
  void OnCreate() override;
  // Registers the main page in the history without activating it.
  void OnStart() override;

 private:
  engine::Routine AfterPolicyAdsJob(bool withCallback);
  void GoAfterHelpScreen();
  WindowsManagerView& RequireView();

  WindowsManagerView* view = nullptr;
  engine::ScrollRect* policyScrollRect = nullptr;
  engine::Action onPolicyScreenClose;
  AdsManager* adsManager = nullptr;
  UIPageController* pageController = nullptr;
  BaseScreenControllerWithClose* lastAppDescrScreen = nullptr;
};

}  // namespace app
