/*
 * Turns navigation requests into calls on the screen controllers listed by the WindowsManagerView
 * on the same object. Most requests fetch their controller through RequireView and Require at the
 * time of use, so a gap in the scene throws std::logic_error there and not at load. Two things are
 * remembered between requests: the description screen shown last, which opening the install screen
 * hides, and the policy callback, which waits for the policy screen to be closed. Closings that go
 * through an interstitial finish later, in work posted to the main loop.
 */
#include "framework/WindowsManager.h"

#include <stdexcept>
#include <utility>

#include "engine/Container.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/ui/ScrollRect.h"
#include "framework/BaseScreenControllerWithClose.h"
#include "framework/PostToMainLoop.h"
#include "framework/ScreenHooks.h"
#include "framework/UIPageController.h"
#include "framework/WindowsManagerView.h"
#include "services/ads/AdsManager.h"

namespace app {
namespace {

// A screen reference the scene must supply; a missing one stops the operation with a clear error
// instead of dereferencing nothing.
template <class T>
T& Require(T* screen, const char* what) {
  // `what` completes the sentence: "help screen" gives "WindowsManagerView has no help screen".
  if (!screen) throw std::logic_error(std::string("WindowsManagerView has no ") + what);
  return *screen;
}

template <class Hook, class T>
Hook& RequireHook(T* screen, const char* what) {
  // The controller base and the hook are unrelated types, so this casts across the concrete object
  // that derives from both. A null screen has already thrown in Require, which keeps the two
  // errors apart.
  auto* hook = dynamic_cast<Hook*>(&Require(screen, what));
  if (!hook) throw std::logic_error(std::string("The ") + what + " of WindowsManagerView is not the expected screen");
  return *hook;
}

}  // namespace

void WindowsManager::Inject(const engine::Container& container) {
  adsManager = &container.Resolve<AdsManager>();
  pageController = &container.Resolve<UIPageController>();
}

void WindowsManager::OnCreate() {
  view = Object().GetComponent<WindowsManagerView>();
  // The view stays null after this, so SectionPage answers null and requests that need a screen
  // throw in RequireView.
  if (!view) {
    engine::Log::Error("WindowsManager without a WindowsManagerView on '" + Object().Path() + "'");
    return;
  }
  if (BaseScreenController* privacy = view->PrivacyPolicyScreenController()) {
    policyScrollRect = privacy->Object().GetComponentInChildren<engine::ScrollRect>(true);
  }
}

void WindowsManager::OnStart() {
  // UIPage::ShowThis takes its way back from ActiveNow, so the first page opened over the main one
  // relies on this entry.
  pageController->Show(Require(RequireView().ModSelectionScreenController(), "main screen").GetPage());
}

UIPage* WindowsManager::SectionPage(MenuPanelType type) const {
  if (!view) return nullptr;
  BaseScreenController* screen = nullptr;
  switch (type) {
    case MenuPanelType::MainMenu: screen = view->ModSelectionScreenController(); break;
    case MenuPanelType::Instuction: screen = view->HelpScreenController(); break;
    case MenuPanelType::Policy: screen = view->PrivacyPolicyScreenController(); break;
    // Any other value leaves `screen` null; unlike the Show and Hide requests, this query answers
    // null instead of throwing.
    default: break;
  }
  return screen ? screen->GetPage() : nullptr;
}

WindowsManagerView& WindowsManager::RequireView() {
  if (!view) throw std::logic_error("WindowsManager has no WindowsManagerView on '" + Object().Path() + "'");
  return *view;
}

void WindowsManager::ShowMainScreen() {
  Require(RequireView().ModSelectionScreenController(), "main screen").ShowThis(false);
}

void WindowsManager::HideMainScreen() {
  Require(RequireView().ModSelectionScreenController(), "main screen").HideThis(nullptr);
}

void WindowsManager::ShowAppDescriptionScreen(int id) {
  const WindowsManagerView& view = RequireView();
  BaseScreenControllerWithClose* screen = view.AppDescriptionScreen();
  if (screen) {
    // Binding comes before showing, so a refused id leaves the current page and lastAppDescrScreen
    // as they were.
    if (!RequireHook<DescriptionScreenHook>(screen, "description screen").BindToMod(id)) {
      engine::Log::Error(UnknownDescriptionScreenText + std::to_string(id));
      return;
    }
  } else {
    const auto& screens = view.AppDescriptionScreens();
    // With three screens, ids 0 to 2 pass while -1 and 3 are logged. An id in range whose entry is
    // null throws in Require below.
    if (id < 0 || static_cast<std::size_t>(id) >= screens.size()) {
      engine::Log::Error(UnknownDescriptionScreenText + std::to_string(id));
      return;
    }
    screen = &Require(screens[static_cast<std::size_t>(id)], "description screen");
  }
  screen->ShowThis(false);
  lastAppDescrScreen = screen;
}

// Only the history changes: the newest entry is dropped and ActiveNow becomes the one before it,
// or null when none is left. No page is activated or deactivated.
void WindowsManager::HideAppDescriptionScreen() { pageController->Hide(); }

void WindowsManager::ShowInstallModScreen(int id) {
  BaseScreenController& install = Require(RequireView().InstallModScreenController(), "install screen");
  // Screen and hook are both checked before the banner and the description screen are touched, so
  // a layout error changes nothing on screen.
  auto& hook = RequireHook<InstallScreenHook>(&install, "install screen");
  adsManager->ShowBannerAd();
  // Hidden directly: the description page stays ActiveNow, so the install screen records it as
  // the page to go back to.
  if (lastAppDescrScreen) lastAppDescrScreen->HideThis(nullptr);
  hook.Initialize(id);
  install.ShowThis(false);
}

void WindowsManager::HideInstallModScreen() {
  Require(RequireView().InstallModScreenController(), "install screen").HideThis(nullptr);
}

void WindowsManager::ShowUniversalMessage(const std::string& localizedKey) {
  BaseScreenController& popup = Require(RequireView().UniversalMessageController(), "message popup");
  RequireHook<MessagePopupHook>(&popup, "message popup").SetMessage(Loop().Locales().GetString(localizedKey));
  popup.ShowDirectly();
}

void WindowsManager::HideUniversalMessage() {
  Require(RequireView().UniversalMessageController(), "message popup").HideThis(nullptr);
}

void WindowsManager::ShowConsentPage(engine::Action onConsentShown) {
  BaseScreenController& consent = Require(RequireView().ConsentScreenController(), "consent screen");
  // Stored before the screen comes up, so accepting finds the continuation of this call.
  RequireHook<ConsentScreenHook>(&consent, "consent screen").SetOnConsentClose(std::move(onConsentShown));
  consent.ShowThis(true);
}

void WindowsManager::HideConsentPage() {
  Require(RequireView().ConsentScreenController(), "consent screen").HideThis(nullptr);
}

void WindowsManager::ShowPolicyScreen(engine::Action callback) {
  BaseScreenController& privacy = Require(RequireView().PrivacyPolicyScreenController(), "privacy screen");
  // A missing scroll area costs only the jump to the top; the policy still opens.
  if (policyScrollRect) {
    policyScrollRect->SetVerticalNormalizedPosition(1.0f);
  } else {
    engine::Log::Error("The privacy screen has no scroll area to open at the top");
  }
  // Replaces a callback left by an earlier opening, and an empty one clears it.
  onPolicyScreenClose = std::move(callback);
  privacy.ShowThis(false);
}

void WindowsManager::HidePolicyScreen(bool withCallback) {
  // The continuation holds a plain `this`, so the manager has to outlive the ad and the posted
  // job.
  adsManager->ShowAdmobInterstitial([this, withCallback] { PostToMainLoop(AfterPolicyAdsJob(withCallback)); });
}

engine::Routine WindowsManager::AfterPolicyAdsJob(bool withCallback) {
  // With `withCallback` false a stored callback is kept, and a later closing can still run it
  // unless ShowPolicyScreen replaces it first.
  if (withCallback && onPolicyScreenClose) {
    // Cleared before it runs, so a callback that opens the policy screen again keeps its own.
    engine::Action callback = std::exchange(onPolicyScreenClose, nullptr);
    callback();
  }
  Require(RequireView().PrivacyPolicyScreenController(), "privacy screen").GoBack();
  co_return;
}

void WindowsManager::ShowInstructionScreen() {
  Require(RequireView().HelpScreenController(), "help screen").ShowThis(false);
}

void WindowsManager::HideInstructionScreen(bool withAds) {
  if (!withAds) {
    GoAfterHelpScreen();
    return;
  }
  adsManager->ShowAdmobInterstitial([this] { PostToMainLoop([this] { GoAfterHelpScreen(); }); });
}

void WindowsManager::GoAfterHelpScreen() {
  BaseScreenController& help = Require(RequireView().HelpScreenController(), "help screen");
  // GoBack is passed as the continuation of the hide. `help` refers to the controller itself, not
  // to a local object, so the capture stays valid after this function returns for as long as the
  // controller exists.
  help.HideThis([&help] { help.GoBack(); });
}

void WindowsManager::HidePrevious() { pageController->Hide(); }

void WindowsManager::ShowSavingPopup() {
  Require(RequireView().SavingScreenController(), "saving popup").ShowDirectly();
}

void WindowsManager::HideSavingPopup(bool saved) {
  Require(RequireView().SavingScreenController(), "saving popup").HideThis(nullptr);
  ShowUniversalMessage(saved ? FileSavedKey : FileNotSavedKey);
}

void WindowsManager::ShowVersionsPopup(int id) {
  // The hook's Show also brings the popup up, so no ShowThis follows; the watch-ad popup works the
  // same way.
  RequireHook<VersionsPopupHook>(RequireView().VersionsPopupController(), "versions popup").Show(id);
}

void WindowsManager::HideVersionsPopup() {
  adsManager->ShowAdmobInterstitial([this] {
    PostToMainLoop([this] {
      // Looked up only once the ad is over, so a missing popup throws on the main loop and not in
      // the caller.
      BaseScreenControllerWithClose& popup = Require(RequireView().VersionsPopupController(), "versions popup");
      popup.HideThis([&popup] { popup.GoBack(); });
    });
  });
}

void WindowsManager::ShowWatchAdPopup(engine::Action shownCallback, engine::Action closedCallback) {
  RequireHook<WatchAdPopupHook>(RequireView().WatchAdScreenController(), "watch-ad popup")
      .Show(std::move(shownCallback), std::move(closedCallback));
}

void WindowsManager::HideWatchAdPopup() {
  Require(RequireView().WatchAdScreenController(), "watch-ad popup").GoBack();
}

void WindowsManager::ShowSettingsPopup() {
  BaseScreenControllerWithClose& settings = Require(RequireView().LanguagePopupController(), "settings popup");
  // Resolved before the banner is hidden, so a wrong screen throws with the banner unchanged.
  // UpdatePopup waits until after ShowThis because the hook expects a popup already shown.
  auto& hook = RequireHook<SettingsPopupHook>(&settings, "settings popup");
  adsManager->HideBannerAd();
  settings.ShowThis(false);
  hook.UpdatePopup();
}

void WindowsManager::HideSettingsPopup() {
  BaseScreenControllerWithClose& settings = Require(RequireView().LanguagePopupController(), "settings popup");
  adsManager->ShowBannerAd();
  settings.HideThis(nullptr);
}

}  // namespace app
