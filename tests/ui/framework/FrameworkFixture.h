#pragma once
// A small application scene for the framework tests: the real composition root, window manager,
// screen bases, pages and menu bar, with fixture screens where the window manager needs a screen
// of the next layer (install, message, consent, versions, watch-ad, settings) and a stand-in for
// the ads manager, whose networks are outside this machine.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/Container.h"
#include "engine/MainLoop.h"
#include "ui/framework/BaseScreenController.h"
#include "ui/framework/BaseScreenControllerWithClose.h"
#include "ui/framework/ScreenHooks.h"
#include "ui/framework/WindowsManager.h"

namespace engine {
class AudioClip;
class Button;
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

class FakeAdsManager : public app::AdsManager {
 public:
  void ShowBannerAd() override { Note("banner on"); }
  void HideBannerAd() override { Note("banner off"); }
  // No interstitial is ready: the continuation runs at once, unless an ad is "on screen"
  // (holdInterstitials), in which case it waits for FinishAd.
  void ShowAdmobInterstitial(engine::Action onFinish) override;
  void FinishAd();

  int interstitials = 0;
  bool holdInterstitials = false;
  engine::Action pendingFinish;

 protected:
  void OnCreate() override {}
  void OnStart() override {}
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
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  engine::MainLoop loop;
  engine::Container container;

  engine::SceneObject& Object(const std::string& path) const;
  template <class T>
  T& Get(const std::string& path) const {
    T* found = Object(path).GetComponent<T>();
    if (!found) throw std::runtime_error("no such component on " + path);
    return *found;
  }

  app::WindowsManager& Windows() const;
  FakeAdsManager& Ads() const;
  app::MenuPanel& Menu() const;
  app::UIPageController& Pages() const;
  app::UIPage& Page(const std::string& screen) const;
  engine::Button& Button(const std::string& path) const;
  engine::Toggle& Toggle(const std::string& name) const;
  engine::ScrollRect& PolicyScroll() const;

  // Names of the visible screens (and "Menu" while the bar is shown).
  std::set<std::string> Visible() const;
  // Names of the pages in the history, oldest first.
  std::vector<std::string> History() const;
  std::string ActiveNow() const;
  // Click sounds played so far.
  std::size_t Clicks() const;

  // The screen objects, under "Canvas/Screens".
  static const std::vector<std::string>& ScreenNames();

 private:
  std::shared_ptr<engine::AudioClip> clickClip;
};

}  // namespace fixture
