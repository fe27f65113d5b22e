#pragma once
// Every screen and popup the window manager drives, as references set in the scene. Screens that
// the window manager asks for more than the base operations must also offer the matching hook of
// ScreenHooks.h; the layout reference is refused otherwise.
#include <vector>

#include "engine/Component.h"

namespace app {

class BaseScreenController;
class BaseScreenControllerWithClose;

class WindowsManagerView : public engine::Component {
 public:
  BaseScreenController* PrivacyPolicyScreenController() const { return privacyPolicyScreenController; }
  // Also a ConsentScreenHook.
  BaseScreenController* ConsentScreenController() const { return consentScreenController; }
  // The main screen: the mod list.
  BaseScreenController* ModSelectionScreenController() const { return modSelectionScreemController; }
  // One description screen per mod, indexed by mod id; empty when one screen serves every mod.
  const std::vector<BaseScreenControllerWithClose*>& AppDescriptionScreens() const { return appDescriptionScreens; }
  // The description screen that binds itself to the mod it shows (a DescriptionScreenHook); null
  // when each mod has its own.
  BaseScreenControllerWithClose* AppDescriptionScreen() const { return appDescriptionScreen; }
  // Also a WatchAdPopupHook.
  BaseScreenController* WatchAdScreenController() const { return watchAdScreenController; }
  // Also a VersionsPopupHook.
  BaseScreenControllerWithClose* VersionsPopupController() const { return versionsPopupController; }
  BaseScreenController* HelpScreenController() const { return helpScreenController; }
  // The saving popup: a plain screen without logic of its own.
  BaseScreenController* SavingScreenController() const { return savingScreenController; }
  // Also an InstallScreenHook.
  BaseScreenController* InstallModScreenController() const { return installModScreenController; }
  // Also a MessagePopupHook.
  BaseScreenController* UniversalMessageController() const { return universalMessageController; }
  // The settings popup (sound and language); also a SettingsPopupHook.
  BaseScreenControllerWithClose* LanguagePopupController() const { return languagePopupController; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 private:
  BaseScreenController* privacyPolicyScreenController = nullptr;
  BaseScreenController* consentScreenController = nullptr;
  BaseScreenController* modSelectionScreemController = nullptr;
  std::vector<BaseScreenControllerWithClose*> appDescriptionScreens;
  BaseScreenControllerWithClose* appDescriptionScreen = nullptr;
  BaseScreenController* watchAdScreenController = nullptr;
  BaseScreenControllerWithClose* versionsPopupController = nullptr;
  BaseScreenController* helpScreenController = nullptr;
  BaseScreenController* savingScreenController = nullptr;
  BaseScreenController* installModScreenController = nullptr;
  BaseScreenController* universalMessageController = nullptr;
  BaseScreenControllerWithClose* languagePopupController = nullptr;
};

}  // namespace app
