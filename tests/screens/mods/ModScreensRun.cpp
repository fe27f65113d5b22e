/*
 * Builds the small application scene that the mod screen tests run in, and gives them short ways
 * to click in it and read from it. The constructor writes the packaged files, sets the texts,
 * registers the component types and loads one JSON layout, in which the description screens and
 * list items are expanded from the galleries passed in. It then hands the catalogue to AppCore,
 * shows the main screen and lets AppCore's callback delay pass, so a test begins in a settled
 * scene. Ads are played by FakeAdsManager, which answers a rewarded request at once with the
 * outcome the test has chosen.
 */
#include "ModScreensRun.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "app/AppCore.h"
#include "app/CoreComponents.h"
#include "engine/Audio.h"
#include "engine/ComponentRegistry.h"
#include "engine/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UiComponents.h"
#include "framework/FrameworkComponents.h"
#include "framework/WindowsManager.h"
#include "screens/ads/AdsComponents.h"
#include "screens/general/ScreensComponents.h"
#include "screens/mods/InstallScreenController.h"
#include "screens/mods/ModsComponents.h"
#include "services/SoundsManager.h"
#include "services/catalogue/ModDescriptionsSO.h"

namespace modstest {

void FakeAdsManager::ShowRewardedAdsCombined(engine::Action onResult, engine::Action onFail) {
  // Counted before the outcome is looked at, so a request that is closed early, and so calls
  // nothing back, still shows in the count.
  ++rewardedRequests;
  // The chosen callback runs before this function returns, so a test sees its effects without
  // ticking the loop. Either callback may be empty and is then skipped.
  switch (rewarded) {
    case RewardedOutcome::Completed:
      if (onResult) onResult();
      break;
    case RewardedOutcome::Failed:
      if (onFail) onFail();
      break;
    // Neither callback runs: a caller hears nothing about an ad that was closed early, and must
    // not wait for an answer.
    case RewardedOutcome::ClosedEarly:
      break;
  }
}

namespace {

// The screens by the names the full layout gives their elements. Description screens and mod list
// items come from templates, one per catalogue entry ("descriptions", "items").
constexpr const char* SceneLayout = R"({
"templates": {
  "Description": {"params": ["id", "viewport", "first", "last"], "object":
    {"name": "Description${id}", "components": [{"type": "UIPage"},
      {"type": "AppDescriptionScreenView", "modId": "${id}", "closeButton": "./CloseButton",
       "versionsButton": "./Scroll/Content/VersionsButton", "installButton": "./Scroll/Content/InstallButton",
       "contentScroll": "./Scroll", "imagesScroll": "./Scroll/Content/Gallery",
       "contentSizeFitter": "./Scroll/Content", "scrollSnapContent": "./Scroll/Content/Gallery/Content",
       "paginItemPrefab": "./Scroll/Content/Pagination/Item"},
      {"type": "AppDescriptionScreenController"}],
     "children": [
      {"name": "Scroll", "rect": {"anchors": "center", "sizeDelta": [1080, 1600]},
       "components": [{"type": "ScrollRect", "content": "./Content", "horizontal": false}],
       "children": [
        {"name": "Content", "rect": {"anchors": "topStretch", "pivot": [0.5, 1], "sizeDelta": [0, 1600]},
         "components": [{"type": "LayoutElement", "preferredHeight": 4000},
                        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
         "children": [
          {"name": "Gallery", "rect": {"anchors": "top", "sizeDelta": ["${viewport}", 600]},
           "components": [{"type": "ScrollRect", "content": "./Content", "vertical": false}],
           "children": [
            {"name": "Content", "rect": {"anchors": "leftStretch", "pivot": [0, 0.5], "sizeDelta": [2000, 0]},
             "components": [{"type": "HorizontalLayoutGroup", "spacing": 20}],
             "children": [
              {"name": "Picture0", "rect": {"sizeDelta": ["${first}", 500]}},
              {"name": "Picture1", "rect": {"sizeDelta": [700, 500]}},
              {"name": "Picture2", "rect": {"sizeDelta": ["${last}", 500]}}]}]},
          {"name": "Pagination", "children": [
            {"name": "Item", "components": [{"type": "Button"}, {"type": "PaginItem", "overlayGo": "./Overlay", "id": 2}],
             "children": [{"name": "Overlay", "active": false}]}]},
          {"name": "InstallButton", "components": [{"type": "Button"}]},
          {"name": "VersionsButton", "components": [{"type": "Button"}]}]}]},
      {"name": "CloseButton", "components": [{"type": "Button"}]}]}},
  "Item": {"params": ["id"], "object":
    {"name": "Item${id}", "components": [
      {"type": "ModSelectScrollViewItem", "modId": "${id}", "descriptionButton": "./Button"}],
     "children": [{"name": "Button", "components": [{"type": "Button"}]}]}}
},
"objects": [
  {"name": "Ui", "components": [{"type": "UiSystem"}]},
  {"name": "AppCore", "components": [
    {"type": "AudioSource"}, {"type": "SoundsManager"}, {"type": "AppCore"},
    {"type": "WindowsManagerView",
     "modSelectionScreemController": "Canvas/Screens/Main",
     "watchAdScreenController": "Canvas/Screens/WatchAd",
     "versionsPopupController": "Canvas/Screens/Versions",
     "savingScreenController": "Canvas/Screens/Saving",
     "installModScreenController": "Canvas/Screens/Install",
     "universalMessageController": "Canvas/Screens/Message"},
    {"type": "WindowsManager"}]},
  {"name": "Ads", "components": [{"type": "FakeAdsManager"}]},
  {"name": "Installer", "components": [
    {"type": "GameInstaller", "appCore": "AppCore", "adsManager": "Ads", "menuPanel": "Canvas/MenuPanel"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Screens", "children": [
      {"name": "Main", "components": [{"type": "UIPage"}, {"type": "BaseScreenView"}, {"type": "BaseScreenController"}],
       "children": [{"name": "List", "children": [{"template": "Item", "forEach": "items"}]}]},
      {"template": "Description", "forEach": "descriptions"},
      {"name": "Versions", "components": [{"type": "UIPage"},
        {"type": "VersionsPopupView", "closeButton": "./CloseButton", "versionsText": "./Text"},
        {"type": "VersionsPopupController"}],
       "children": [
        {"name": "Text", "components": [{"type": "Label"}]},
        {"name": "CloseButton", "components": [{"type": "Button"}]}]},
      {"name": "WatchAd", "components": [{"type": "UIPage"},
        {"type": "WatchAdScreenView", "withBanner": false,
         "yesButton": "./YesButton", "noButton": "./NoButton", "backButton": "./BackButton"},
        {"type": "WatchAdScreenController"}],
       "children": [
        {"name": "YesButton", "components": [{"type": "Button"}]},
        {"name": "NoButton", "components": [{"type": "Button"}]},
        {"name": "BackButton", "components": [{"type": "Button"}]}]},
      {"name": "Install", "components": [{"type": "UIPage"},
        {"type": "InstallScreenView", "backButton": "./BackButton", "rateUsButton": "./RateUsButton",
         "installModButton": "./SafeZone/InstallButton", "installModManuallyButton": "./SafeZone/InstallManuallyButton",
         "backToModsButton": "./SafeZone/BackToModsButton", "prepareProgressValue": "./Overlay/Progress",
         "overlay": "./Overlay", "safeZone": "./SafeZone"},
        {"type": "InstallScreenController"}],
       "children": [
        {"name": "BackButton", "components": [{"type": "Button"}]},
        {"name": "RateUsButton", "components": [{"type": "Button"}]},
        {"name": "SafeZone", "children": [
          {"name": "Pagination", "children": [
            {"name": "Item", "components": [{"type": "Button"}, {"type": "PaginItem", "overlayGo": "./Overlay", "id": 2}],
             "children": [{"name": "Overlay", "active": false}]}]},
          {"name": "InstallButton", "components": [{"type": "Button"}]},
          {"name": "InstallManuallyButton", "components": [{"type": "Button"}]},
          {"name": "BackToModsButton", "components": [{"type": "Button"}]}]},
        {"name": "Overlay", "children": [{"name": "Progress", "components": [{"type": "Label"}]}]}]},
      {"name": "Saving", "components": [{"type": "UIPage"}, {"type": "BaseScreenView", "withMenu": false},
        {"type": "BaseScreenController"}]},
      {"name": "Message", "components": [{"type": "UIPage"},
        {"type": "UniversalMessageView", "withMenu": false, "messageText": "./Text", "yesButton": "./YesButton"},
        {"type": "UniversalMessageController"}],
       "children": [
        {"name": "Text", "components": [{"type": "Label"}]},
        {"name": "YesButton", "components": [{"type": "Button"}]}]}]},
    {"name": "Popups", "children": [
      {"name": "Import", "components": [{"type": "UIPage", "deactivateIsStart": true}, {"type": "ImportPopupController"},
        {"type": "ImportPopupView", "withMenu": false, "titleText": "./Title", "messageScroll": "./Scroll",
         "messageText": "./Scroll/Text", "progressBar": "./Bar", "progressFill": "./Bar/Fill", "pathText": "./Path",
         "primaryButton": "./Primary", "secondaryButton": "./Secondary"}],
       "children": [
        {"name": "Title", "components": [{"type": "Label"}]},
        {"name": "Scroll", "components": [{"type": "ScrollRect"}], "children": [{"name": "Text", "components": [{"type": "Label"}]}]},
        {"name": "Bar", "children": [{"name": "Fill"}]},
        {"name": "Path", "components": [{"type": "Label"}]},
        {"name": "Primary", "components": [{"type": "Button"}]},
        {"name": "Secondary", "components": [{"type": "Button"}]}]}]},
    {"name": "MenuPanel", "components": [{"type": "ToggleGroup"},
      {"type": "EventToggleGroup", "toggles": ["./MainToggle"]}, {"type": "MenuPanel"}],
     "children": [
      {"name": "MainToggle", "components": [{"type": "Toggle", "isOn": true, "group": ".."},
        {"type": "MenuPanelButton"}, {"type": "MenuPanelButtonView", "buttonType": 0}]}]}]}
]})";

// The texts the screens show, by key; "versions_<n>" for every catalogue entry. The keys are
// spelled out as the string tables spell them, so a screen asking for another key shows that key.
void AddTexts(engine::Localization& locales, std::size_t mods) {
  // The one locale is both the default and the selected one, so the tests compare against these
  // English texts whatever language the machine uses.
  locales.SetDefaultLocale(&locales.AddLocale("en", "English"));
  locales.SelectLocale(locales.DefaultLocale());
  // Takes the text by value and moves it into the default table, the one screens without a table
  // of their own read from.
  auto set = [&locales](const std::string& key, std::string text) {
    locales.SetEntry("en", engine::Localization::DefaultTable, key, std::move(text));
  };
  set("file_saved", "File saved");
  set("file_not_saved", "File not saved");
  set("msg_not_installed", "Minecraft is not installed");
  set("install_failed", "The mod could not be installed");
  set("import_done", "The add-on is in the game");
  // Ids count from 0 and keys from 1: id 0 is stored under "versions_1" with the text "Versions of
  // catalogue entry 0".
  for (std::size_t id = 0; id < mods; ++id) {
    set("versions_" + std::to_string(id + 1), "Versions of catalogue entry " + std::to_string(id));
  }
}

}  // namespace

// A file's position in this list is its mod id, so 4 stands for 7_CastleBlocks.zip. Tests use such
// numbers and the named mod constants directly, so a new file belongs at the end; put in the
// middle, it would shift the ids after it.
const std::vector<std::string>& ModScreensRun::CatalogueFiles() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and can be indexed freely. The names vary on purpose in prefix, extension and inner dots:
  // 12_Forest_Pack.hd.zip is to be saved as "Forest_Pack.hd .zip", where only the number and the
  // last extension are split off.
  static const std::vector<std::string> files{"01_GlowTorches.mcaddon", "02_FarmHelpers.mcaddon", "03_Missing.mcaddon",
                                              "12_Forest_Pack.hd.zip", "7_CastleBlocks.zip"};
  return files;
}

// The galleries decide how many description screens exist, the file list how many mods the
// catalogue has. The two are independent, so a run with two galleries still has five mods, and the
// install screen can be opened for a mod that has no description screen.
ModScreensRun::ModScreensRun(const std::vector<Gallery>& galleries, std::unique_ptr<engine::Clock> clock)
    : InstallerTestRun(std::move(clock)), ScreenRunBase(loop) {
  std::vector<app::ModDescription> entries;
  for (std::size_t id = 0; id < CatalogueFiles().size(); ++id) {
    const std::string& file = CatalogueFiles()[id];
    // Only the file name is set; the other fields of the entry keep their defaults.
    entries.push_back({file});
    // The content is plain text, enough for routes that only copy or hand over the file. A test
    // that really imports must first write an archive over it. MissingFileMod keeps its catalogue
    // entry but gets no file, which is how the tests make staging fail.
    if (static_cast<int>(id) != MissingFileMod) WritePackaged(file, "add-on " + file);
  }
  // Done before the layout is loaded, so the texts are there when the first screen asks for one.
  AddTexts(loop.Locales(), entries.size());
  // Set through a static function, not on an object of this scene, so the run states it outright
  // and does not depend on what an earlier test left behind.
  app::SoundsManager::SetIsSoundOn(true);

  // Each "type" named in the layout has to be registered here under the same spelling before the
  // layout is loaded. A component added to the scene from another group needs that group's
  // registration as well.
  engine::ComponentRegistry registry;
  registry.Register<engine::AudioSource>("AudioSource");
  // The layout puts this type on the object "Ads", to which GameInstaller's adsManager points, so
  // the installer talks to the fake without knowing it.
  registry.Register<FakeAdsManager>("FakeAdsManager");
  engine::RegisterUiComponents(registry);
  app::RegisterCoreComponents(registry);
  app::RegisterFrameworkComponents(registry);
  app::RegisterAdsComponents(registry);
  app::RegisterScreensComponents(registry);
  app::RegisterModsComponents(registry);

  // Parsed rather than loaded as it stands, because the list of description screens depends on the
  // galleries and is filled in below.
  nlohmann::json layout = nlohmann::json::parse(SceneLayout);
  nlohmann::json descriptions = nlohmann::json::array();
  nlohmann::json screens = nlohmann::json::array();
  nlohmann::json items = nlohmann::json::array();
  // Three lists grow together: template rows for the screens, the paths of those screens, and rows
  // for the list items. Two galleries give Description0 and Description1 but Item0 to Item2,
  // because of the extra item added after the loop.
  for (std::size_t id = 0; id < galleries.size(); ++id) {
    const Gallery& gallery = galleries[id];
    // The keys are the parameters of the "Description" template. viewport becomes the width of the
    // gallery, first and last the widths of its outer pictures; the middle picture is always 700
    // wide.
    descriptions.push_back(
        {{"id", id}, {"viewport", gallery.viewport}, {"first", gallery.first}, {"last", gallery.last}});
    // The path must lead to the name the template makes, Description${id}, and stand at position
    // id, as the window manager is asked for a screen by mod id.
    screens.push_back(DescriptionPath(static_cast<int>(id)));
    items.push_back({{"id", id}});
  }
  // One more list item than description screens: an id the window manager does not know.
  items.push_back({{"id", galleries.size()}});
  // Reaches the WindowsManagerView by position: object 1 is AppCore and its component 3 is the
  // view. Anything inserted before either of them in the layout text moves these numbers.
  layout["objects"][1]["components"][3]["appDescriptionScreens"] = screens;

  engine::LayoutLoader loader(registry);
  // Both lists must be set before LoadText, which expands the "forEach" entries while it builds
  // the scene.
  loader.SetData("descriptions", descriptions);
  loader.SetData("items", items);
  // Writes the changed layout back to text, since the parsed copy now holds the list of screens
  // that SceneLayout lacks.
  loader.LoadText(layout.dump(), "ModScreens.json", loop.GetScene(), container);
  // Possible only now, because the layout creates the AppCore object. The entries are moved away
  // here, so anything that needs them or their number has to come earlier, as AddTexts does.
  Get<app::AppCore>("AppCore").SetModDescriptions(std::make_shared<app::ModDescriptionsSO>(std::move(entries)));
  SetClickClip();

  loop.Tick();
  Windows().ShowMainScreen();
  // Goes a tenth of a second beyond the delay, so that callbacks held back that long have run
  // before the test's first step and cannot interfere with it.
  loop.RunFor(app::AppCore::CallbacksDelay + 0.1);
}

// Clicks the Button component found at the path, not a point on the screen, so the caller needs no
// coordinates.
void ModScreensRun::Click(const std::string& path) { Get<engine::Button>(path).Click(); }

// Names come in the order of the scene, not in the order the screens were shown, so Main stands
// before a description screen, and that before Versions. Only direct children are looked at;
// objects inside a screen are not listed.
std::vector<std::string> ModScreensRun::VisibleScreens() {
  std::vector<std::string> names;
  for (const auto& screen : Object(ScreensPath).Children()) {
    // Asks for the state in the hierarchy, so a screen under an inactive parent counts as hidden
    // even if it is active itself.
    if (screen->ActiveInHierarchy()) names.push_back(screen->Name());
  }
  return names;
}

// Gives an empty string while the popup is hidden, even if its label still holds an earlier text.
// Tests rely on this by ticking until the result is no longer empty; a popup shown with an empty
// text would look the same as none.
std::string ModScreensRun::ShownMessage() {
  return Visible(MessagePath) ? Get<engine::Label>(std::string(MessagePath) + "/Text").Text() : std::string();
}

// Gives the fake itself, so a test can choose the next outcome and read how many rewarded ads were
// asked for. The object belongs to the scene, so the reference must not be kept beyond the run.
FakeAdsManager& ModScreensRun::Ads() { return Get<FakeAdsManager>("Ads"); }
app::InstallScreenController& ModScreensRun::Install() { return Get<app::InstallScreenController>(InstallPath); }

}  // namespace modstest
