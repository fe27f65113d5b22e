#pragma once
// A small application scene for the framework tests: the real composition root, window manager,
// screen bases, pages and menu bar, with fixture screens where the window manager needs a screen
// of the next layer (install, message, consent, versions, watch-ad, settings) and a stand-in for
// the ads manager, whose networks are outside this machine.
#include <set>
#include <string>
#include <vector>

#include "engine/Container.h"
#include "engine/MainLoop.h"
#include "framework/BaseScreenController.h"
#include "framework/BaseScreenControllerWithClose.h"
#include "framework/ScreenHooks.h"
#include "framework/WindowsManager.h"
#include "support/HoldingAdsManager.h"
#include "support/ScreenRunBase.h"

namespace engine {
class ComponentRegistry;
class ScrollRect;
class Toggle;
}  // namespace engine

namespace app {
class MenuPanel;
class UIPage;
class UIPageController;
}  // namespace app

namespace fixture {

// What the ads stand-in and the fixture screens were asked, and which screens came and went, in
// the order it happened.
std::vector<std::string>& Journal();
void Note(std::string entry);
// The journal so far, emptied.
std::vector<std::string> TakeJournal();

class FakeAdsManager : public testsupport::HoldingAdsManager {
 public:
  void ShowBannerAd() override { Note("banner on"); }
  void HideBannerAd() override { Note("banner off"); }

 protected:
  void InterstitialAsked() override { Note("interstitial"); }
};

// Journals its object coming and going ("+Main", "-Main").
class ScreenProbe : public engine::Component {
 protected:
  void OnEnable() override { Note("+" + Object().Name()); }
  void OnDisable() override { Note("-" + Object().Name()); }
};

// A plain screen that counts its subscriptions and tells whether its instances were injected
// before its creation step.
class CountingScreen : public app::BaseScreenController {
 public:
  int subscribed = 0;
  int unsubscribed = 0;
  bool injectedBeforeCreation = false;

 protected:
  void OnCreate() override;
  void Subscribe() override { ++subscribed; }
  void Unsubscribe() override { ++unsubscribed; }
};

class ConsentScreen : public app::BaseScreenController, public app::ConsentScreenHook {
 public:
  engine::Action OnConsentClose() const override { return onConsentClose; }
  void SetOnConsentClose(engine::Action value) override;

 private:
  engine::Action onConsentClose;
};

class InstallScreen : public app::BaseScreenController, public app::InstallScreenHook {
 public:
  void Initialize(int id) override;
  int modId = 0;
};

class MessagePopup : public app::BaseScreenController, public app::MessagePopupHook {
 public:
  void SetMessage(const std::string& text) override;
  std::string text;
};

class VersionsPopup : public app::BaseScreenControllerWithClose, public app::VersionsPopupHook {
 public:
  void Show(int id) override;
};

class WatchAdPopup : public app::BaseScreenController, public app::WatchAdPopupHook {
 public:
  void Show(engine::Action shownCallback, engine::Action closedCallback) override;
  engine::Action shown;
  engine::Action closed;
};

class SettingsPopup : public app::BaseScreenControllerWithClose, public app::SettingsPopupHook {
 public:
  void UpdatePopup() override;
};

void RegisterFixtureComponents(engine::ComponentRegistry& registry);

// The fixture scene, built as a scene load builds it (injection before creation) and run to the
// end of its first frame; the journal starts empty after that.
class Scene : public testsupport::ScreenRunBase {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  engine::MainLoop loop;
  engine::Container container;

  FakeAdsManager& Ads() const;
  app::MenuPanel& Menu() const;
  app::UIPageController& Pages() const;
  app::UIPage& Page(const std::string& screen) const;
  engine::Toggle& Toggle(const std::string& name) const;
  engine::ScrollRect& PolicyScroll() const;

  // Names of the visible screens (and "Menu" while the bar is shown).
  std::set<std::string> Visible() const;
  // Names of the pages in the history, oldest first.
  std::vector<std::string> History() const;
  std::string ActiveNow() const;

  // The screen objects, under "Canvas/Screens".
  static const std::vector<std::string>& ScreenNames();
};

}  // namespace fixture
