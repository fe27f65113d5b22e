/*
 * Builds the test application as layout data, loads it through the component registry and layout
 * loader, and drives it frame by frame on a simulated clock. The small JSON helpers describe
 * screens, which Scene joins with the core objects, the fake ads manager and the menu under one
 * canvas. The ScreensRun constructor writes preferences, settings and locales first, then loads
 * the scene and runs one frame, because components read those values as they start. Afterwards
 * tests look up objects by path and advance time with RunUntil, SettlePager and Drag.
 */
#include "ScreensRun.h"

#include "app/CoreComponents.h"
#include "engine/Audio.h"
#include "engine/ComponentRegistry.h"
#include "engine/Localization.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/Preferences.h"
#include "engine/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiComponents.h"
#include "framework/FrameworkComponents.h"
#include "framework/UIPage.h"
#include "framework/UIPageController.h"
#include "framework/WindowsManager.h"
#include "framework/utils/UiUtilsComponents.h"
#include "screens/general/ScreensComponents.h"
#include "services/SoundsManager.h"

namespace screenstest {
namespace {

using Json = nlohmann::json;

// Locale code, display name, then the texts of "sound_enbl", "sound_dis" and "file_saved".
const char* const localeRows[][5] = {
    {"en", "English", "Sound on", "Sound off", "File saved"},
    {"es", "Español", "Sonido activado", "Sonido desactivado", "Archivo guardado"},
    {"ru", "Русский", "Звук включён", "Звук выключен", "Файл сохранён"},
    {"pt-BR", "Português", "Som ligado", "Som desligado", "Arquivo salvo"},
};

// A locale is added before its entries, and "en" has to be among the rows because it becomes both
// the default and the selected locale. A new caption needs a further column in each row and a
// SetEntry call here.
void AddLocales(engine::Localization& locales) {
  for (const auto& row : localeRows) {
    locales.AddLocale(row[0], row[1]);
    locales.SetEntry(row[0], engine::Localization::DefaultTable, "sound_enbl", row[2]);
    locales.SetEntry(row[0], engine::Localization::DefaultTable, "sound_dis", row[3]);
    locales.SetEntry(row[0], engine::Localization::DefaultTable, app::WindowsManager::FileSavedKey, row[4]);
  }
  locales.SetDefaultLocale(locales.FindLocale("en"));
  locales.SelectLocale(locales.DefaultLocale());
}

// Without the flag the page keeps the component's own start behaviour; with it, deactivateIsStart
// is false so the page stays shown. The loading screen is the one that asks for this.
Json Page(bool startsShown = false) { return startsShown ? Json{{"type", "UIPage"}, {"deactivateIsStart", false}} : Json{{"type", "UIPage"}}; }

// The braces follow the JSON library's rule that a list of pairs starting with a string becomes an
// object. The extra pair around the component makes it an array with one object; without it
// "components" would be an object.
Json Button(const std::string& name) { return {{"name", name}, {"components", {{{"type", "Button"}}}}}; }

// A zero sizeDelta on stretched anchors means no difference from the parent, so the rect has
// exactly the parent's size.
Json Stretch() { return {{"anchors", "stretch"}, {"sizeDelta", {0, 0}}}; }

// The overlay starts inactive, so a test that sees it active knows loading has begun. The label
// starts with LoadingText, which tests compare against to tell that no percentage has been written
// yet.
Json LoadingScreen() {
  return {{"name", "Loading"},
          {"rect", Stretch()},
          {"components",
           {Page(true),
            {{"type", "LoadingScreenView"}, {"withBanner", false}, {"withMenu", false},
             {"preloaderOverlay", "./Overlay"}, {"progressText", "./Progress"}},
            {{"type", "LoadingScreenController"}}}},
          {"children",
           {{{"name", "Overlay"}, {"active", false}},
            {{"name", "Progress"}, {"components", {{{"type", "Label"}, {"text", ScreensRun::LoadingText}}}}}}}};
}

// Builds a pager whose panels are 1080 wide like the pager itself, so one panel fills the view.
// The content starts with width 0 at the left edge, and its fitter widens it to the right to suit
// the panels. The panel count is independent of the locale rows; the default of four matches them.
Json SettingsScreen(int panels) {
  Json panelList = Json::array();
  for (int i = 0; i < panels; ++i) {
    panelList.push_back({{"name", "Panel" + std::to_string(i)},
                         {"rect", {{"sizeDelta", {1080, 600}}}},
                         {"components", {{{"type", "Image"}}}}});
  }
  Json pager = {{"name", "Pager"},
                {"rect", {{"anchors", "center"}, {"sizeDelta", {1080, 600}}}},
                {"components",
                 {{{"type", "Image"}},
                  {{"type", "ScrollRect"}, {"content", "./Content"}, {"vertical", false}},
                  {{"type", "HorizontalScrollSnap"}},
                  {{"type", "ColorEffect"}, {"targetColor", {0.5, 0.5, 0.5, 1}}}}},
                {"children",
                 {{{"name", "Content"},
                   {"rect", {{"anchors", "leftStretch"}, {"pivot", {0, 0.5}}, {"sizeDelta", {0, 0}}}},
                   {"components",
                    {{{"type", "HorizontalLayoutGroup"}},
                     {{"type", "ContentSizeFitter"}, {"horizontalFit", "PreferredSize"}}}},
                   {"children", panelList}}}}};
  // Paths beginning with "./" are looked up from the screen's own object, so the child names below
  // must stay equal to those in the view's fields.
  return {{"name", "Settings"},
          {"rect", Stretch()},
          {"components",
           {Page(),
            {{"type", "SettingsPageView"}, {"withBanner", false}, {"withMenu", false},
             {"closeButton", "./CloseButton"}, {"scrollSnap", "./Pager"}, {"soundButton", "./SoundToggle"},
             {"soundText", "./SoundText"}},
            {{"type", "SettingsPageController"}}}},
          {"children",
           {pager, Button("CloseButton"),
            {{"name", "SoundToggle"}, {"components", {{{"type", "Toggle"}, {"isOn", true}}}}},
            {{"name", "SoundText"}, {"components", {{{"type", "Label"}}}}}}}};
}

// Builds the whole object tree. AppCore and Installer refer to objects under Canvas by full path
// although Canvas is listed after them, so renaming a screen here means changing those paths and
// the ones tests use.
Json Scene(const RunOptions& options) {
  Json screens = Json::array();
  if (options.withLoading) screens.push_back(LoadingScreen());
  // The EnableCounter sits on the same object as the page, so its count tells how often the main
  // screen was opened after the load.
  screens.push_back({{"name", "Main"},
                     {"rect", Stretch()},
                     {"components",
                      {Page(), {{"type", "BaseScreenView"}, {"withBanner", false}},
                       {{"type", "BaseScreenController"}}, {{"type", "EnableCounter"}}}}});
  // ConsentStub takes the place of the real controller, leaving the test to decide when consent is
  // accepted.
  screens.push_back({{"name", "Consent"},
                     {"components",
                      {Page(), {{"type", "BaseScreenView"}, {"withBanner", false}, {"withMenu", false}},
                       {{"type", "ConsentStub"}}}}});
  // The content is 3000 high in a 400 high view, which leaves 2600 units to scroll, vertically
  // only.
  screens.push_back(
      {{"name", "Privacy"},
       {"components", {Page(), {{"type", "BaseScreenView"}}, {{"type", "BaseScreenController"}}}},
       {"children",
        {{{"name", "Scroll"},
          {"rect", {{"sizeDelta", {600, 400}}}},
          {"components", {{{"type", "ScrollRect"}, {"content", "./Content"}, {"horizontal", false}}}},
          {"children", {{{"name", "Content"}, {"rect", {{"sizeDelta", {600, 3000}}}}}}}}}}});
  screens.push_back({{"name", "Help"},
                     {"components",
                      {Page(),
                       {{"type", "HelpScreenView"}, {"closeButton", "./CloseButton"}, {"policyBtn", "./PolicyButton"}},
                       {{"type", "HelpScreenController"}}}},
                     {"children", {Button("CloseButton"), Button("PolicyButton")}}});
  screens.push_back({{"name", "Message"},
                     {"components",
                      {Page(),
                       {{"type", "UniversalMessageView"}, {"withMenu", false}, {"messageText", "./Text"},
                        {"yesButton", "./YesButton"}},
                       {{"type", "UniversalMessageController"}}}},
                     {"children", {{{"name", "Text"}, {"components", {{{"type", "Label"}}}}}, Button("YesButton")}}});
  screens.push_back(SettingsScreen(options.languagePanels));

  // The toggle's group ".." is its parent, the MenuPanel object, where the ToggleGroup component
  // is. It starts on, matching the main screen as the menu's first choice.
  Json menu = {{"name", "MenuPanel"},
               {"components",
                {{{"type", "ToggleGroup"}},
                 {{"type", "EventToggleGroup"}, {"toggles", {"./MainToggle"}}},
                 {{"type", "MenuPanel"}, {"settingsButton", "./SettingsButton"}}}},
               {"children",
                {{{"name", "MainToggle"},
                  {"components",
                   {{{"type", "Toggle"}, {"isOn", true}, {"group", ".."}},
                    {{"type", "MenuPanelButton"}},
                    {{"type", "MenuPanelButtonView"}, {"buttonType", 0}}}}},
                 Button("SettingsButton")}}};

  // The installer's adsManager points at the object with FakeAdsManager, which is how the
  // application gets the journaling one. The popup delay travels in the layout data, while
  // preloadDone is set on the component after loading.
  return {{"objects",
           {{{"name", "Dispatcher"}, {"components", {{{"type", "MainLoopDispatcher"}}}}},
            {{"name", "Ui"}, {"components", {{{"type", "UiSystem"}}}}},
            {{"name", "AppCore"},
             {"components",
              {{{"type", "AudioSource"}},
               {{"type", "SoundsManager"}},
               {{"type", "AppCore"}},
               {{"type", "WindowsManagerView"},
                {"privacyPolicyScreenController", "Canvas/Screens/Privacy"},
                {"consentScreenController", "Canvas/Screens/Consent"},
                {"modSelectionScreemController", "Canvas/Screens/Main"},
                {"helpScreenController", "Canvas/Screens/Help"},
                {"universalMessageController", "Canvas/Screens/Message"},
                {"languagePopupController", "Canvas/Screens/Settings"}},
               {{"type", "WindowsManager"}}}}},
            {{"name", "Ads"}, {"components", {{{"type", "FakeAdsManager"}, {"popupDelay", options.popupDelay}}}}},
            {{"name", "Installer"},
             {"components",
              {{{"type", "GameInstaller"}, {"appCore", "AppCore"}, {"adsManager", "Ads"}, {"menuPanel", "Canvas/MenuPanel"}}}}},
            {{"name", "Canvas"},
             {"components", {{{"type", "Canvas"}}}},
             {"children", {{{"name", "Screens"}, {"rect", Stretch()}, {"children", screens}}, menu}}}}}};
}

}  // namespace

// Holds one continuation at a time: a second request before FinishPreload replaces the first,
// which then never runs. withShow changes the journal entry and nothing else. An empty
// continuation is accepted on both paths.
void FakeAdsManager::LoadAdmobInterstitial(bool withShow, engine::Action onFinish) {
  journal.emplace_back(withShow ? "preload with show" : "preload");
  if (preloadDone) {
    if (onFinish) onFinish();
  } else {
    pendingPreload = std::move(onFinish);
  }
}

// The flag is set first, so a continuation that asks for another preload gets its answer at once.
// The exchange empties the slot before the call, so a repeated FinishPreload runs nothing twice.
void FakeAdsManager::FinishPreload() {
  preloadDone = true;
  if (engine::Action finish = std::exchange(pendingPreload, nullptr)) finish();
}

// Hiding comes first so that the continuation already finds the consent screen gone. The
// continuation is kept, so a second Accept runs it again and the receiver has to cope with that.
void ConsentStub::Accept() {
  windowsManager->HideConsentPage();
  if (onConsentClose) onConsentClose();
}

// The base class receives a reference to loop before loop is constructed, so it may store that
// reference but not use it yet. Each Tick moves the simulated clock by frameDelta, which makes
// timings independent of the machine's speed.
ScreensRun::ScreensRun(const RunOptions& options)
    : ScreenRunBase(loop), loop(std::make_unique<engine::SimulatedClock>(options.frameDelta)) {
  // This screen size lives outside the run object, so each run sets it again, before the canvas is
  // loaded.
  engine::Screen() = {1080, 1920, {0, 0, 1080, 1920}};
  // A preferences file must be installed before the reference below is taken, or the following
  // writes would go to the object being replaced.
  if (!options.prefsFile.empty()) loop.SetPreferences(std::make_unique<engine::Preferences>(options.prefsFile));
  engine::Preferences& prefs = loop.Prefs();
  // With consentGiven false nothing is written or removed, so choices already stored in a
  // preferences file stay in force.
  if (options.consentGiven) {
    prefs.SetString(app::AdsManager::IsAdmobNpaKey, "1");
    prefs.SetString(app::AdsManager::IsVantorAdsConsentKey, "false");
  }
  // Zero is a real stored value, which is why a negative number stands for "absent".
  if (options.storedSound >= 0) prefs.SetInt(app::SoundsManager::SoundKey, options.storedSound);
  for (const auto& [key, value] : options.settings) loop.Config().Set(key, value);
  AddLocales(loop.Locales());

  // Each type name used in Scene must be registered before LoadText. The registry and loader last
  // only for this constructor, as the scene is loaded once.
  engine::ComponentRegistry registry;
  registry.Register<engine::MainLoopDispatcher>("MainLoopDispatcher");
  registry.Register<engine::AudioSource>("AudioSource");
  engine::RegisterUiComponents(registry);
  app::RegisterCoreComponents(registry);
  app::RegisterFrameworkComponents(registry);
  app::RegisterUiUtilsComponents(registry);
  app::RegisterScreensComponents(registry);
  registry.Register<FakeAdsManager>("FakeAdsManager");
  registry.Register<ConsentStub>("ConsentStub");
  registry.Register<EnableCounter>("EnableCounter");
  engine::LayoutLoader loader(registry);
  // The tree is turned into text and parsed again, so it takes the loader's text route just as
  // written layout data would.
  loader.LoadText(Scene(options).dump(), "Screens.json", loop.GetScene(), container);
  // This must stand between loading and the first Tick: the loading screen asks for its preload in
  // that frame, and a later value would leave the request pending.
  Ads().preloadDone = options.preloadDone;

  SetClickClip();
  // Tests start after this frame, so a start time they read already includes one frameDelta.
  loop.Tick();
}

// Members are destroyed in reverse order of declaration: container, then loop, then log, so
// messages from the shutdown can still be captured.
ScreensRun::~ScreensRun() = default;

FakeAdsManager& ScreensRun::Ads() { return Get<FakeAdsManager>("Ads"); }
engine::HorizontalScrollSnap& ScreensRun::Pager() {
  // The std::string is needed because two character pointers cannot be joined with +. The result
  // is "Canvas/Screens/Settings/Pager".
  return Get<engine::HorizontalScrollSnap>(std::string(ScreensPath) + "Settings/Pager");
}

std::set<std::string> ScreensRun::Visible() {
  std::set<std::string> visible;
  // Looks at direct children of Screens, so the menu panel and nested objects are not reported.
  // The set makes comparisons independent of the screens' order.
  for (const auto& screen : Object("Canvas/Screens").Children()) {
    if (screen->ActiveInHierarchy()) visible.insert(screen->Name());
  }
  return visible;
}

std::string ScreensRun::ActiveNow() const {
  const app::UIPage* page = app::UIPageController::ActiveNow();
  // The controller returns null when no page is current; the placeholder text keeps a failed
  // comparison readable.
  return page ? page->Object().Name() : "<none>";
}

// Ticks before the first check, so a condition that already holds still costs one frame. Time is
// checked before a tick, so the last frame may pass the limit: with 0.1 s frames and a limit of
// 0.25, three frames run. A limit of 0 or less gives false without a tick.
bool ScreensRun::RunUntil(const std::function<bool()>& done, double maxSeconds) {
  double end = Time() + maxSeconds;
  while (Time() < end) {
    loop.Tick();
    if (done()) return true;
  }
  return false;
}

void ScreensRun::SettlePager() {
  engine::HorizontalScrollSnap& pager = Pager();
  // At least three frames run, since a pager may not report movement right after the input that
  // starts it. The cap of 600 frames, 10 seconds at the default frame length, ends the wait
  // without reporting a failure.
  for (int i = 0; i < 600 && (pager.IsMoving() || i < 3); ++i) loop.Tick();
}

// Takes twelve frames: one for the press, ten moves and one for the release, with a Tick after
// each event so that they are handled in separate frames.
void ScreensRun::Drag(engine::Vec2 from, engine::Vec2 to) {
  const engine::Canvas& canvas = Get<engine::Canvas>("Canvas");
  engine::Input& input = loop.GetInput();
  input.QueuePointer(engine::PointerPhase::Down, canvas.CanvasToScreen(from));
  loop.Tick();
  constexpr int Steps = 10;
  for (int i = 1; i <= Steps; ++i) {
    // The fraction is computed in float, as integer division would give 0 until the last step.
    // Dragging from x 900 to 100 moves 80 per frame: 820 first, 100 at the tenth step.
    input.QueuePointer(engine::PointerPhase::Move, canvas.CanvasToScreen(from + (to - from) * (float(i) / Steps)));
    loop.Tick();
  }
  // The release is at the point the last move reached, so it adds no further distance to the drag.
  input.QueuePointer(engine::PointerPhase::Up, canvas.CanvasToScreen(to));
  loop.Tick();
}

}  // namespace screenstest
