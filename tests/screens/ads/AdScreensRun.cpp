/*
 * Builds the scene the ad screen tests run in. The layout is kept as JSON text in which two
 * markers stand for the consent toggles' states; they are replaced with the options' values, the
 * component types are registered, and the loader then creates the objects in the simulated loop's
 * scene. The order matters: preferences and the sound flag are set before the components exist,
 * and one frame runs before the "Under" page is shown. The tests then reach components through
 * scene paths, so the object names in the layout and the paths used by the tests have to stay in
 * step.
 */
#include "AdScreensRun.h"

#include "app/CoreComponents.h"
#include "engine/Audio.h"
#include "engine/ComponentRegistry.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponents.h"
#include "framework/BaseScreenController.h"
#include "framework/FrameworkComponents.h"
#include "framework/WindowsManager.h"
#include "screens/ads/AdsComponents.h"
#include "services/SoundsManager.h"

namespace adstest {
namespace {

// The screens by the names the full layout uses for their elements; "@admobOn@" and
// "@vantorOn@" are the consent toggles' scene-set states.
constexpr const char* SceneLayout = R"({"objects": [
  {"name": "Dispatcher", "components": [{"type": "MainLoopDispatcher"}]},
  {"name": "Ui", "components": [{"type": "UiSystem"}]},
  {"name": "AppCore", "components": [
    {"type": "AudioSource"}, {"type": "SoundsManager"}, {"type": "AppCore"},
    {"type": "WindowsManagerView",
     "privacyPolicyScreenController": "Canvas/Screens/Privacy",
     "consentScreenController": "Canvas/Screens/Consent",
     "modSelectionScreemController": "Canvas/Screens/Main",
     "watchAdScreenController": "Canvas/Screens/WatchAd"},
    {"type": "WindowsManager"}]},
  {"name": "Ads", "components": [{"type": "AdsManager", "popupDelay": 3,
    "admobAppKeys.BannerId": "unit-banner", "admobAppKeys.InterstitialAdId": "unit-interstitial",
    "admobAppKeys.RewardedAdId": "unit-rewarded", "vantorAdsId": "vantor-game"}]},
  {"name": "Installer", "components": [
    {"type": "GameInstaller", "appCore": "AppCore", "adsManager": "Ads", "menuPanel": "Canvas/MenuPanel"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Screens", "children": [
      {"name": "Under", "components": [{"type": "UIPage", "deactivateIsStart": false},
        {"type": "BaseScreenView", "withBanner": false}, {"type": "BaseScreenController"}]},
      {"name": "Main", "components": [{"type": "UIPage"}, {"type": "BaseScreenView"}, {"type": "BaseScreenController"}]},
      {"name": "Consent", "components": [{"type": "UIPage"},
        {"type": "ConsentScreenView", "withBanner": false, "withMenu": false,
         "admobToggle": "./Settings/AdmobToggle", "vantorAdsToggle": "./Settings/VantorAdsToggle",
         "settingsButton": "./SettingsButton", "acceptButton": "./AcceptButton",
         "admobPolicyButton": "./Settings/AdmobPolicyButton", "vantorPolicyButton": "./Settings/VantorPolicyButton",
         "mainSubPage": "./MainText", "settingsSubPage": "./Settings", "settingsTextHeader": "./SettingsHeader"},
        {"type": "ConsentScreenController"}],
       "children": [
        {"name": "SettingsHeader"},
        {"name": "MainText", "active": false},
        {"name": "Settings", "children": [
          {"name": "AdmobToggle", "components": [{"type": "Toggle", "isOn": @admobOn@}]},
          {"name": "VantorAdsToggle", "components": [{"type": "Toggle", "isOn": @vantorOn@}]},
          {"name": "AdmobPolicyButton", "components": [{"type": "Button"}]},
          {"name": "VantorPolicyButton", "components": [{"type": "Button"}]}]},
        {"name": "SettingsButton", "components": [{"type": "Button"}]},
        {"name": "AcceptButton", "components": [{"type": "Button"}]}]},
      {"name": "Privacy", "components": [{"type": "UIPage"},
        {"type": "PrivacyScreenView", "descriptionScrollRect": "./Scroll", "acceptButton": "./AcceptButton",
         "contentFitter": "./Scroll/Content"},
        {"type": "PrivacyScreenController"}],
       "children": [
        {"name": "Scroll", "rect": {"anchors": "center", "sizeDelta": [600, 400]},
         "components": [{"type": "ScrollRect", "content": "./Content", "horizontal": false}],
         "children": [
          {"name": "Content", "rect": {"anchors": "topStretch", "pivot": [0.5, 1], "sizeDelta": [0, 400]},
           "components": [{"type": "LayoutElement", "preferredHeight": 3000},
                          {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]}]},
        {"name": "AcceptButton", "components": [{"type": "Button"}]}]},
      {"name": "WatchAd", "components": [{"type": "UIPage"},
        {"type": "WatchAdScreenView", "withBanner": false,
         "yesButton": "./YesButton", "noButton": "./NoButton", "backButton": "./BackButton"},
        {"type": "WatchAdScreenController"}],
       "children": [
        {"name": "YesButton", "components": [{"type": "Button"}]},
        {"name": "NoButton", "components": [{"type": "Button"}]},
        {"name": "BackButton", "components": [{"type": "Button"}]}]}]},
    {"name": "MenuPanel", "components": [{"type": "ToggleGroup"},
      {"type": "EventToggleGroup", "toggles": ["./MainToggle", "./PolicyToggle"]},
      {"type": "MenuPanel"}],
     "children": [
      {"name": "MainToggle", "components": [{"type": "Toggle", "isOn": true, "group": ".."},
        {"type": "MenuPanelButton"}, {"type": "MenuPanelButtonView", "buttonType": 0}]},
      {"name": "PolicyToggle", "components": [{"type": "Toggle", "group": ".."},
        {"type": "MenuPanelButton"}, {"type": "MenuPanelButtonView", "buttonType": 2}]}]}]}
]})";

// Works on a copy of the layout text, so each run starts from the unfilled markers. The markers
// stand unquoted in the JSON, which makes the inserted words real booleans: with admobOn set, the
// AdMob toggle's entry becomes "isOn": true. Until both are replaced the text is not valid JSON.
std::string WithToggleStates(const ScreensOptions& options) {
  std::string text = SceneLayout;
  auto replace = [&text](const std::string& token, bool value) {
    // Replaces the first occurrence only, so a marker may appear just once in the layout. It must
    // appear, too: for a marker that is not found, find returns npos and replace throws
    // std::out_of_range.
    text.replace(text.find(token), token.size(), value ? "true" : "false");
  };
  replace("@admobOn@", options.admobOn);
  replace("@vantorOn@", options.vantorOn);
  return text;
}

}  // namespace

// AdsRun is the first base in the class declaration and so is complete before ScreenRunBase, which
// is handed its loop. Both share that one loop, so time advanced through either moves the ads and
// the screens together.
ScreensRun::ScreensRun(const ScreensOptions& options) : AdsRun(options.settings), ScreenRunBase(loop) {
  // Has to come before the scene is loaded, so that the components find the file's stored choices
  // from their first frame on. With an empty path the loop keeps the preferences it already has.
  if (!options.prefsFile.empty()) loop.SetPreferences(std::make_unique<engine::Preferences>(options.prefsFile));
  // The flag is set through the class, not through this scene's SoundsManager, so it is put in a
  // known state here rather than left as an earlier run in the same process had it. Tests that
  // count clicks start from sound on.
  app::SoundsManager::SetIsSoundOn(true);
  // The registry maps the layout's "type" strings to classes, so every type named in SceneLayout
  // needs its registration before LoadText. A new component in the layout may need a line here or
  // in one of the Register functions.
  engine::ComponentRegistry registry;
  registry.Register<engine::MainLoopDispatcher>("MainLoopDispatcher");
  registry.Register<engine::AudioSource>("AudioSource");
  engine::RegisterUiComponents(registry);
  app::RegisterCoreComponents(registry);
  app::RegisterFrameworkComponents(registry);
  app::RegisterAdsComponents(registry);
  engine::LayoutLoader loader(registry);
  // The container is a member of the run rather than a local, so it stays available to the tests
  // after loading; the registry and the loader are needed only inside this constructor.
  loader.LoadText(WithToggleStates(options), "AdScreens.json", loop.GetScene(), container);

  SetClickClip();
  loop.Tick();
  Get<app::BaseScreenController>(UnderPath).ShowThis(false);
}

// Takes the full path from the scene root, such as "Canvas/Screens/Consent/Settings/AdmobToggle".
engine::Toggle& ScreensRun::Toggle(const std::string& path) { return Get<engine::Toggle>(path); }
// "Ads" is the root object of the layout that carries the AdsManager component; renaming it there
// breaks this lookup.
app::AdsManager& ScreensRun::Ads() { return Get<app::AdsManager>("Ads"); }

}  // namespace adstest
