/*
 * Runs the consent page: it switches between the main text and the settings with their toggles,
 * passes the personalization choices to the ads manager and opens policy pages. OnCreate finds the
 * typed view that the other methods work on, and Subscribe connects its controls until Unsubscribe
 * clears them. Accepting stores the choices, hides the page and then runs the stored continuation.
 */
#include "screens/ads/ConsentScreenController.h"

#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "framework/ScreenElements.h"
#include "framework/WindowsManager.h"
#include "framework/utils/LinkOpening.h"
#include "platform/UrlOpener.h"
#include "screens/ads/ConsentScreenView.h"
#include "services/SoundsManager.h"
#include "services/ads/AdsManager.h"

namespace app {

void ConsentScreenController::Inject(const engine::Container& container) {
  BaseScreenController::Inject(container);
  // Optional, so the pointer may be null; OpenPolicyPage then builds an opener of its own.
  urlOpener = container.TryResolve<platform::UrlOpener>();
}

void ConsentScreenController::OnCreate() {
  BaseScreenController::OnCreate();
  currentView = ScreenViewAs<ConsentScreenView>(view, *this, "ConsentScreenView");
}

void ConsentScreenController::OnStart() {
  BaseScreenController::OnStart();
  ShowConsentText(true);
}

void ConsentScreenController::ShowConsentText(bool show) {
  // The view may be of another type or absent, in which case there is nothing to switch.
  if (!currentView) return;
  if (engine::SceneObject* header = currentView->SettingsTextHeader()) header->SetActive(!show);
  if (engine::SceneObject* main = currentView->MainSubPage()) main->SetActive(show);
  if (engine::SceneObject* settings = currentView->SettingsSubPage()) settings->SetActive(!show);
}

void ConsentScreenController::ShowToggles() {
  // The old value is what ShowConsentText needs: if the toggles were hidden, false is passed, and
  // the main text gives way to the settings.
  bool wasShowing = showToggles;
  showToggles = !showToggles;
  // Showing the main text also takes the settings header away.
  ShowConsentText(wasShowing);
}

void ConsentScreenController::Subscribe() {
  if (!currentView) return;
  if (engine::Toggle* toggle = currentView->AdmobToggle()) {
    // The listeners capture `this`, so they must be removed before the controller goes away.
    toggle->onValueChanged.AddListener([this](bool value) { adsManager->SetIsPersonalizeAdmobAds(value); });
  }
  if (engine::Toggle* toggle = currentView->VantorAdsToggle()) {
    toggle->onValueChanged.AddListener([this](bool value) { adsManager->SetIsPersonalizeVantorAds(value); });
  }
  if (engine::Button* button = currentView->SettingsButton()) {
    button->onClick.AddListener([this] {
      soundsManager->PlayClick();
      ShowToggles();
    });
  }
  if (engine::Button* button = currentView->AcceptButton()) {
    // No click sound here, unlike the other buttons, because OnAcceptButtonClick plays it.
    button->onClick.AddListener([this] { OnAcceptButtonClick(); });
  }
  if (engine::Button* button = currentView->AdmobPolicyButton()) {
    button->onClick.AddListener([this] {
      soundsManager->PlayClick();
      OpenPolicyPage(AdmobPolicyUrlKey, AdmobPolicyPath);
    });
  }
  if (engine::Button* button = currentView->VantorPolicyButton()) {
    button->onClick.AddListener([this] {
      soundsManager->PlayClick();
      OpenPolicyPage(VantorPolicyUrlKey, VantorPolicyPath);
    });
  }
}

// Must cover the same controls as Subscribe. RemoveAllListeners also drops listeners that others
// added to them.
void ConsentScreenController::Unsubscribe() {
  if (!currentView) return;
  for (engine::Toggle* toggle : {currentView->AdmobToggle(), currentView->VantorAdsToggle()}) {
    if (toggle) toggle->onValueChanged.RemoveAllListeners();
  }
  for (engine::Button* button : {currentView->SettingsButton(), currentView->AcceptButton(),
                                 currentView->AdmobPolicyButton(), currentView->VantorPolicyButton()}) {
    if (button) button->onClick.RemoveAllListeners();
  }
}

// Uses currentView without a check: Subscribe connects this handler only when there is a view.
void ConsentScreenController::OnAcceptButtonClick() {
  soundsManager->PlayClick();
  // Handed over once more: a toggle the user never touched has raised nothing so far.
  if (engine::Toggle* toggle = currentView->AdmobToggle()) adsManager->SetIsPersonalizeAdmobAds(toggle->IsOn());
  if (engine::Toggle* toggle = currentView->VantorAdsToggle()) adsManager->SetIsPersonalizeVantorAds(toggle->IsOn());
  // Hidden before the continuation runs, so a page which that opens is not closed again by this
  // call.
  windowsManager->HideConsentPage();
  // A copy: the continuation may show the consent page again and so replace the stored one.
  if (engine::Action close = onConsentClose) close();
}

// Trailing slashes are cut so that the path, which brings its own leading slash, joins with just
// one: "site//" and "/ads" give "site/ads". An unset address, or one of slashes alone, gives an
// empty result, which OpenPolicyPage reports.
std::string ConsentScreenController::PolicyPageUrl(const engine::Settings& settings, const std::string& key,
                                                   const std::string& path) {
  std::string site = settings.GetString(key);
  while (!site.empty() && site.back() == '/') site.pop_back();
  if (site.empty()) return {};
  return site + path;
}

void ConsentScreenController::OpenPolicyPage(const std::string& key, const std::string& path) {
  std::string url = PolicyPageUrl(Loop().Config(), key, path);
  if (url.empty()) {
    // The log names the settings key, which is what has to be filled in.
    engine::Log::Error("Policy page address is not set -> " + key);
    return;
  }
  // The opener refuses anything but http and https; the user hears of any failure on screen.
  if (urlOpener) {
    OpenLinkForUser(*urlOpener, url);
  } else {
    OpenLinkForUser(platform::UrlOpener(Loop().Config()), url);
  }
}

}  // namespace app
