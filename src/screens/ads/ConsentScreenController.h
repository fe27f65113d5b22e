#pragma once
// The consent screen: asks, per ad network, whether ads may be personalised. Each toggle hands
// its value to the ads manager the moment it changes (stored and saved at once, so a choice made
// survives the application being killed); accept hands over both once more, hides the screen and
// runs the continuation the window manager stored. The settings button switches between the main
// text and the settings sub-page; two buttons open the networks' policy pages in the browser.
//
// Policy pages: the settings `policy.admobUrl` and `policy.vantorUrl` hold each network's site
// address (scheme and host, e.g. "https://support.google.com"); the page's path is appended.
#include <string>

#include "engine/Signal.h"
#include "framework/BaseScreenController.h"
#include "framework/ScreenHooks.h"

namespace engine {
class Settings;
}

namespace platform {
class UrlOpener;
}

namespace app {

class ConsentScreenView;

class ConsentScreenController : public BaseScreenController, public ConsentScreenHook {
 public:
  static constexpr const char* AdmobPolicyUrlKey = "policy.admobUrl";
  static constexpr const char* VantorPolicyUrlKey = "policy.vantorUrl";
  static constexpr const char* AdmobPolicyPath = "/admob/answer/6128543?hl=en";
  static constexpr const char* VantorPolicyPath = "/legal/privacy-policy";

  // Run after accept; never cleared, the next ShowConsentPage replaces it.
  engine::Action OnConsentClose() const override { return onConsentClose; }
  void SetOnConsentClose(engine::Action value) override { onConsentClose = std::move(value); }

  ConsentScreenView* CurrentView() const { return currentView; }

  // The site address under `key` with `path` appended; empty when the setting is missing.
  static std::string PolicyPageUrl(const engine::Settings& settings, const std::string& key, const std::string& path);

  void Inject(const engine::Container& container) override;

 protected:
  void OnCreate() override;
  // Always starts on the main text, whatever the scene left active.
  void OnStart() override;
  void Subscribe() override;
  // Every listener of the two toggles and the four buttons goes, also ones set in the scene.
  void Unsubscribe() override;

 private:
  // true: only the main text; false: the settings sub-page with its header.
  void ShowConsentText(bool show);
  // The first press opens the settings sub-page, each further press switches back and forth.
  void ShowToggles();
  void OnAcceptButtonClick();
  void OpenPolicyPage(const std::string& key, const std::string& path);

  ConsentScreenView* currentView = nullptr;
  engine::Action onConsentClose;
  bool showToggles = false;
  platform::UrlOpener* urlOpener = nullptr;  // injected when bound; else one over the settings
};

}  // namespace app
