#include "FrameworkFixture.h"

#include <utility>
#include <variant>

#include "LayoutFields.h"
#include "app/AppCore.h"
#include "app/GameInstaller.h"
#include "engine/Audio.h"
#include "engine/ComponentRegistry.h"
#include "engine/Localization.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "framework/BaseScreenControllerWithHeader.h"
#include "framework/BaseScreenView.h"
#include "framework/BaseScreenViewWithClose.h"
#include "framework/BaseScreenViewWithHeader.h"
#include "framework/EventToggleGroup.h"
#include "framework/MenuPanel.h"
#include "framework/MenuPanelButton.h"
#include "framework/MenuPanelButtonView.h"
#include "framework/UIPage.h"
#include "framework/UIPageController.h"
#include "framework/WindowsManager.h"
#include "framework/WindowsManagerView.h"
#include "services/SoundsManager.h"

namespace fixture {

// The list is a function-local static, built on first use and shared by the whole process. Two
// scenes alive together would write into the same journal, and building the second would clear the
// first one's notes.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

void Note(std::string entry) { Journal().push_back(std::move(entry)); }

// The exchange hands out the old list and leaves an empty one, so two calls in a row give just
// what was noted between them.
std::vector<std::string> TakeJournal() { return std::exchange(Journal(), {}); }

// The three members are read before the base step runs, so the flag records what injection had
// delivered when creation began. One null among them is enough to make it false.
void CountingScreen::OnCreate() {
  injectedBeforeCreation = windowsManager && soundsManager && adsManager;
  BaseScreenController::OnCreate();
}

// An empty action is noted too, so the entry says that a continuation was set, not that there is
// one to run.
void ConsentScreen::SetOnConsentClose(engine::Action value) {
  Note("consent continuation");
  onConsentClose = std::move(value);
}

// An id of -1 keeps the earlier one: after Initialize(5) and Initialize(-1) modId is still 5,
// while the journal holds both calls.
void InstallScreen::Initialize(int id) {
  Note("initialize " + std::to_string(id));
  if (id != -1) modId = id;
}

void MessagePopup::SetMessage(const std::string& value) {
  Note("message " + value);
  text = value;
}

// The note goes in before the screen is shown, so it stands ahead of whatever the showing itself
// journals. The id is journaled but not kept.
void VersionsPopup::Show(int id) {
  Note("versions " + std::to_string(id));
  ShowThis(false);
}

// The callbacks are stored before the popup is shown and not run here; a test plays the user by
// invoking shown or closed itself.
void WatchAdPopup::Show(engine::Action shownCallback, engine::Action closedCallback) {
  Note("watch-ad offer");
  shown = std::move(shownCallback);
  closed = std::move(closedCallback);
  ShowThis(false);
}

// The suffix records whether the update came before or after the popup's object was switched on.
// It reads the object's own flag, not that of its parents.
void SettingsPopup::UpdatePopup() {
  Note(std::string("update popup") + (Object().ActiveSelf() ? " (shown)" : " (hidden)"));
}

// Each type is registered under its class name, for code that makes components by name. The Scene
// constructor adds them by type instead and does not need this call.
void RegisterFixtureComponents(engine::ComponentRegistry& registry) {
  registry.Register<FakeAdsManager>("FakeAdsManager");
  registry.Register<CountingScreen>("CountingScreen");
  registry.Register<ConsentScreen>("ConsentScreen");
  registry.Register<InstallScreen>("InstallScreen");
  registry.Register<MessagePopup>("MessagePopup");
  registry.Register<VersionsPopup>("VersionsPopup");
  registry.Register<WatchAdPopup>("WatchAdPopup");
  registry.Register<SettingsPopup>("SettingsPopup");
}

namespace {

const char* const CanvasPath = "Canvas";
// Has to agree with the object names given in the Scene constructor, because the screen look-ups
// append a screen's name to it.
const char* const ScreensPath = "Canvas/Screens";

// One row describes one screen. The kind picks its view, while the controller is picked by name in
// AddScreenController.
struct ScreenSetup {
  const char* name;
  enum Kind { Plain, WithClose, WithHeader } kind;
  bool withBanner;
  bool withMenu;
};

// The fixture's screens; their banner and menu rules are scene data, chosen so each rule shows.
const ScreenSetup screenSetups[] = {
    {"Main", ScreenSetup::Plain, true, true},         {"Description0", ScreenSetup::WithClose, true, true},
    {"Description1", ScreenSetup::WithClose, true, true}, {"Description2", ScreenSetup::WithClose, true, true},
    {"Install", ScreenSetup::Plain, false, false},    {"Message", ScreenSetup::Plain, true, false},
    {"Consent", ScreenSetup::Plain, false, false},    {"Privacy", ScreenSetup::Plain, true, true},
    {"Help", ScreenSetup::WithClose, true, true},     {"Saving", ScreenSetup::Plain, true, false},
    {"Versions", ScreenSetup::WithClose, true, true}, {"WatchAd", ScreenSetup::Plain, false, true},
    {"Settings", ScreenSetup::WithClose, false, false}, {"Header", ScreenSetup::WithHeader, true, true},
};

// The controller a screen of the fixture carries.
void AddScreenController(engine::SceneObject& screen, const std::string& name) {
  // Exact names are tried first, then the prefix that covers the three description screens. Main,
  // Privacy and Saving reach the last branch, and so would a new row whose name is not listed
  // here.
  if (name == "Install") {
    screen.AddComponent<InstallScreen>();
  } else if (name == "Message") {
    screen.AddComponent<MessagePopup>();
  } else if (name == "Consent") {
    screen.AddComponent<ConsentScreen>();
  } else if (name == "Versions") {
    screen.AddComponent<VersionsPopup>();
  } else if (name == "WatchAd") {
    screen.AddComponent<WatchAdPopup>();
  } else if (name == "Settings") {
    screen.AddComponent<SettingsPopup>();
  } else if (name == "Header") {
    screen.AddComponent<app::BaseScreenControllerWithHeader>();
  } else if (name.starts_with("Description") || name == "Help") {
    screen.AddComponent<app::BaseScreenControllerWithClose>();
  } else {
    screen.AddComponent<CountingScreen>();
  }
}

// A view whose button (close or language) is a child of the screen.
template <class View>
app::BaseScreenView& AddViewWithButton(engine::SceneObject& screen, const char* child, const char* field) {
  engine::SceneObject& button = engine::CreateUiObject(screen, child);
  // The button goes on before the field is set, because a component reference is looked up on the
  // object at that moment and throws if nothing fits.
  button.AddComponent<engine::Button>();
  View& view = screen.AddComponent<View>();
  SetField(view, field, &button);
  return view;
}

// Plain leaves the switch for the common return below. There is no default label, so a compiler
// can warn when a new Kind has no case.
app::BaseScreenView& AddView(engine::SceneObject& screen, ScreenSetup::Kind kind) {
  switch (kind) {
    case ScreenSetup::WithClose:
      return AddViewWithButton<app::BaseScreenViewWithClose>(screen, "Close", "closeButton");
    case ScreenSetup::WithHeader:
      return AddViewWithButton<app::BaseScreenViewWithHeader>(screen, "Language", "languageBtn");
    case ScreenSetup::Plain:
      break;
  }
  return screen.AddComponent<app::BaseScreenView>();
}

// The banner and menu flags are set through the base view, so all three kinds of view take them
// the same way. The probe makes the screen's coming and going visible in the journal.
void BuildScreen(engine::SceneObject& screens, const ScreenSetup& setup) {
  engine::SceneObject& screen = engine::CreateUiObject(screens, setup.name);
  screen.AddComponent<app::UIPage>();
  app::BaseScreenView& view = AddView(screen, setup.kind);
  SetField(view, "withBanner", setup.withBanner);
  SetField(view, "withMenu", setup.withMenu);
  AddScreenController(screen, setup.name);
  screen.AddComponent<ScreenProbe>();
}

// A policy text taller than its viewport, so that "scrolled to the top" means something.
void BuildPolicyScroll(engine::SceneObject& privacy) {
  engine::SceneObject& scroll = engine::CreateUiObject(privacy, "Scroll");
  engine::SceneObject& content = engine::CreateUiObject(scroll, "Content");
  content.GetComponent<engine::RectTransform>()->SetSizeDelta({100, 400});
  auto& rect = scroll.AddComponent<engine::ScrollRect>();
  rect.SetContent(content.GetComponent<engine::RectTransform>());
  rect.SetHorizontal(false);
}

struct MenuItemSetup {
  const char* name;
  // The section behind the button. In the menu tests 0 leads to Main, 1 to Help and 2 to Privacy,
  // while 7 moves the mark and opens nothing.
  int buttonType;
  // True in a single row, since the toggles end up in one exclusive group.
  bool on;
};
// In bar order; the last one stands for a section the bar does not know.
const MenuItemSetup menuItemSetups[] = {{"MainToggle", 0, true}, {"HelpToggle", 1, false}, {"PolicyToggle", 2, false},
                              {"OddToggle", 7, false}};

void BuildMenu(engine::SceneObject& canvas) {
  engine::SceneObject& bar = engine::CreateUiObject(canvas, "MenuPanel");
  bar.AddComponent<engine::ToggleGroup>();
  std::vector<engine::SceneObject*> toggles;
  for (const MenuItemSetup& setup : menuItemSetups) {
    engine::SceneObject& item = engine::CreateUiObject(bar, setup.name);
    // The state is written straight into the field, as loaded data would be, so no value-changed
    // event comes of it.
    SetField(item.AddComponent<engine::Toggle>(), "isOn", setup.on);
    item.AddComponent<app::MenuPanelButton>();
    SetField(item.AddComponent<app::MenuPanelButtonView>(), "buttonType", setup.buttonType);
    toggles.push_back(&item);
  }
  engine::SceneObject& settings = engine::CreateUiObject(bar, "SettingsButton");
  settings.AddComponent<engine::Button>();
  // The list is set once all toggles exist, in the order of the table; the tests read marks and
  // states in that same order.
  SetField(bar.AddComponent<app::EventToggleGroup>(), "toggles", toggles);
  SetField(bar.AddComponent<app::MenuPanel>(), "settingsButton", &settings);
  // The bar is journaled under its object name, as "+MenuPanel" and "-MenuPanel", although Visible
  // reports it as "Menu".
  bar.AddComponent<ScreenProbe>();
}

// Runs after the screens are built, because the references are resolved at once. A screen without
// a fitting component throws here, but a null object would be stored without complaint. Header is
// the one screen that is not handed over.
void WireWindowsManagerView(app::WindowsManagerView& view, engine::SceneObject& screens) {
  auto screen = [&screens](const char* name) { return screens.FindChild(name); };
  SetField(view, "privacyPolicyScreenController", screen("Privacy"));
  SetField(view, "consentScreenController", screen("Consent"));
  // Field names are compared character by character with the component's own listing, so this
  // spelling has to match it.
  SetField(view, "modSelectionScreemController", screen("Main"));
  SetField(view, "appDescriptionScreens",
           std::vector<engine::SceneObject*>{screen("Description0"), screen("Description1"), screen("Description2")});
  SetField(view, "watchAdScreenController", screen("WatchAd"));
  SetField(view, "versionsPopupController", screen("Versions"));
  SetField(view, "helpScreenController", screen("Help"));
  SetField(view, "savingScreenController", screen("Saving"));
  SetField(view, "installModScreenController", screen("Install"));
  SetField(view, "universalMessageController", screen("Message"));
  SetField(view, "languagePopupController", screen("Settings"));
}

}  // namespace

// The list is filled from the table on the first call and kept, so the returned reference stays
// valid and the order is that of the table.
const std::vector<std::string>& Scene::ScreenNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const ScreenSetup& setup : screenSetups) all.emplace_back(setup.name);
    return all;
  }();
  return names;
}

// The loop is passed to the base before it is constructed, since bases are initialised ahead of
// members. The base constructor may therefore keep a reference to it but not use it.
Scene::Scene() : ScreenRunBase(loop) {
  Journal().clear();
  // The sound switch belongs to the class and not to this scene, so a value left by an earlier
  // test could otherwise carry over.
  app::SoundsManager::SetIsSoundOn(true);
  engine::Localization& locales = loop.Locales();
  locales.SetDefaultLocale(&locales.AddLocale("en", "English"));
  locales.SelectLocale(locales.DefaultLocale());
  locales.SetEntry("en", engine::Localization::DefaultTable, app::WindowsManager::FileSavedKey, "File saved");
  locales.SetEntry("en", engine::Localization::DefaultTable, app::WindowsManager::FileNotSavedKey, "File not saved");

  engine::Scene& scene = loop.GetScene();
  // Up to FinishLoad components are just added and wired. Injection and then the creation steps
  // follow there, so creation finds the fields already set.
  scene.BeginLoad();
  engine::SceneObject& root = scene.Root();
  root.CreateChild("Dispatcher").AddComponent<engine::MainLoopDispatcher>();

  engine::SceneObject& core = root.CreateChild("AppCore");
  core.AddComponent<engine::AudioSource>();
  core.AddComponent<app::SoundsManager>();
  core.AddComponent<app::AppCore>();
  // The reference is kept because the view can be wired only after the screens exist, further
  // down.
  auto& view = core.AddComponent<app::WindowsManagerView>();
  core.AddComponent<app::WindowsManager>();
  engine::SceneObject& ads = root.CreateChild("Ads");
  ads.AddComponent<FakeAdsManager>();

  engine::SceneObject& canvas = engine::CreateUiObject(root, CanvasPath);
  engine::SceneObject& screens = engine::CreateUiObject(canvas, "Screens");
  for (const ScreenSetup& setup : screenSetups) BuildScreen(screens, setup);
  BuildPolicyScroll(*screens.FindChild("Privacy"));
  BuildMenu(canvas);
  WireWindowsManagerView(view, screens);

  auto& installer = root.CreateChild("Installer").AddComponent<app::GameInstaller>();
  SetField(installer, "appCore", &core);
  SetField(installer, "adsManager", &ads);
  SetField(installer, "menuPanel", canvas.FindChild("MenuPanel"));
  scene.FinishLoad(container);

  SetClickClip();
  loop.Tick();
  // Screens come and go during the load and the first frame, and their probes note it. This second
  // clear keeps those entries out of the tests' comparisons.
  Journal().clear();
}

// The body runs before the loop and its objects are destroyed. Anything they journal on the way
// out is dropped by the first clear of the next Scene.
Scene::~Scene() { Journal().clear(); }

FakeAdsManager& Scene::Ads() const { return Get<FakeAdsManager>("Ads"); }
app::MenuPanel& Scene::Menu() const { return Get<app::MenuPanel>("Canvas/MenuPanel"); }
app::UIPageController& Scene::Pages() const { return container.Resolve<app::UIPageController>(); }
app::UIPage& Scene::Page(const std::string& screen) const {
  return Get<app::UIPage>(std::string(ScreensPath) + "/" + screen);
}
engine::Toggle& Scene::Toggle(const std::string& name) const { return Get<engine::Toggle>("Canvas/MenuPanel/" + name); }
engine::ScrollRect& Scene::PolicyScroll() const { return Get<engine::ScrollRect>("Canvas/Screens/Privacy/Scroll"); }

// A screen counts as visible only if its parents are active too, whereas the bar is judged by its
// own flag alone.
std::set<std::string> Scene::Visible() const {
  std::set<std::string> visible;
  for (const std::string& name : ScreenNames()) {
    if (Object(std::string(ScreensPath) + "/" + name).ActiveInHierarchy()) visible.insert(name);
  }
  if (Object("Canvas/MenuPanel").ActiveSelf()) visible.insert("Menu");
  return visible;
}

std::vector<std::string> Scene::History() const {
  std::vector<std::string> names;
  for (const app::UIPage* page : Pages().Showed()) names.push_back(page ? page->Object().Name() : "<none>");
  return names;
}

// Asks the class and not this scene's controller, so the answer is shared state rather than
// something read from Pages().
std::string Scene::ActiveNow() const {
  const app::UIPage* page = app::UIPageController::ActiveNow();
  return page ? page->Object().Name() : "<none>";
}

}  // namespace fixture
