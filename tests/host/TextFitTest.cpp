// Every label of the real layout, in every locale, measured with the fonts the window draws with:
// its text must fit its rectangle and may only break lines between words. Every screen and popup
// is opened at once (the whole canvas made active), so nothing hides behind a page that was not
// shown; the texts that code puts into labels (each mod's versions, title and description, which
// the list items and the one description screen show for the mod bound to them, the messages, the
// sound setting) are tried one by one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "engine/Localization.h"
#include "engine/MainLoop.h"
#include "engine/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "framework/WindowsManager.h"
#include "screens/general/SettingsPageController.h"
#include "screens/mods/InstallScreenController.h"
#include "services/catalogue/ModDescriptionsSO.h"

namespace {

constexpr float Slack = 0.5f;  // measurements are fractional, rectangles whole

std::string PathOf(const engine::SceneObject& object) {
  std::string path = object.Name();
  for (const engine::SceneObject* o = object.Parent(); o && o->Parent(); o = o->Parent()) path = o->Name() + "/" + path;
  return path;
}

void ActivateAll(engine::SceneObject& object) {
  object.SetActive(true);
  for (const auto& child : object.Children()) ActivateAll(*child);
}

// What is wrong with one label, or an empty text.
std::string Misfit(const engine::Label& label) {
  if (label.Text().empty() || !label.Object().ActiveInHierarchy()) return {};
  const auto* rect = label.Object().GetComponent<engine::RectTransform>();
  engine::Vec2 size = rect ? rect->Size() : engine::Vec2{};
  const engine::TextLayout& layout = label.Layout();
  std::ostringstream out;
  if (layout.size.x > size.x + Slack || layout.size.y > size.y + Slack) {
    out << "text of " << layout.size.x << " x " << layout.size.y << " in " << size.x << " x " << size.y;
  }
  if (layout.brokenWords) out << (out.tellp() > 0 ? ", " : "") << "breaks inside a word";
  return out.str();
}

// A label whose text code sets from one of these keys.
struct CodeText {
  std::string screen;
  std::string label;
  std::vector<std::string> keys;
};

std::vector<CodeText> CodeTexts(const engine::Localization& locales, const std::string& code,
                                const app::ModDescriptionsSO& catalogue) {
  std::vector<std::string> titles, descriptions;
  for (int id = 0; id < catalogue.Count(); ++id) {
    const app::ModEntry mod = catalogue.GetByID(id);
    titles.emplace_back(mod.titleKey);
    descriptions.emplace_back(mod.descriptionKey);
  }
  std::vector<std::string> versions;
  for (int id = 1;; ++id) {
    std::string key = app::ModDescriptionsSO::VersionsKey(id - 1);
    if (!locales.FindEntry(code, engine::Localization::DefaultTable, key)) break;
    versions.push_back(key);
  }
  std::vector<std::string> messages = {app::WindowsManager::FileSavedKey, app::WindowsManager::FileNotSavedKey,
                                       app::InstallScreenController::NotInstalledKey,
                                       app::InstallScreenController::InstallFailedKey};
  // Every outcome of an import has a message of its own.
  for (const std::string& key : locales.Keys(code)) {
    if (key.rfind("import_", 0) == 0) messages.push_back(key);
  }
  return {
      {"VersionsPopup", "versionsText", versions},
      {"ModSelectionScreen/ModList/Viewport/Items/ModSelectScrollViewItem_0", "Title", titles},
      {"AppDescriptionScreen", "Title", titles},
      {"AppDescriptionScreen", "Description", descriptions},
      {"UniversalMessage", "messageText", messages},
      {"SettingsPage", "soundText", {app::SettingsPageController::SoundEnabledTextKey, app::SettingsPageController::SoundDisabledTextKey}},
  };
}

engine::Label* LabelNamed(const engine::Scene& scene, const std::string& screen, const std::string& name) {
  engine::SceneObject* root = scene.Find("Canvas/" + screen);
  if (!root) return nullptr;
  for (engine::Label* label : root->GetComponentsInChildren<engine::Label>(true)) {
    if (label->Object().Name() == name) return label;
  }
  return nullptr;
}

class TextFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run = std::make_unique<hosttest::HeadlessRun>(std::filesystem::path{}, 540, 960);
    // The build's generated assets and the source tree's layout, locales and settings.
    run->config.assets = app::AssetPaths({std::filesystem::path(MODBAY_BINARY_DIR) / "assets",
                                          std::filesystem::path(MODBAY_SOURCE_DIR) / "assets"});
    run->config.layout.clear();
    application = run->Launch();
    for (int i = 0; i < 3; ++i) application->Frame();
  }

  engine::Scene& Scene() { return application->Loop().GetScene(); }

  void Relayout() {
    // Twice: content size fitters measure children that the first pass has just sized.
    for (int i = 0; i < 2; ++i) engine::UiSystem::Instance()->RebuildLayout();
  }

  std::unique_ptr<hosttest::HeadlessRun> run;
  std::unique_ptr<app::Application> application;
};

TEST_F(TextFitTest, EveryLabelFitsItsRectangleInEveryLocale) {
  engine::Localization& locales = application->Loop().Locales();
  auto catalogue = app::ModDescriptionsSO::LoadFile(std::filesystem::path(MODBAY_SOURCE_DIR) / "assets" / "catalogue.json");
  engine::SceneObject* canvas = Scene().Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  ActivateAll(*canvas);
  std::vector<std::string> misfits;
  std::size_t checked = 0;
  for (const auto& locale : locales.AvailableLocales()) {
    locales.SelectLocale(locale.get());
    Relayout();
    for (engine::Label* label : canvas->GetComponentsInChildren<engine::Label>()) {
      if (!label->Text().empty()) ++checked;
      if (std::string problem = Misfit(*label); !problem.empty()) {
        misfits.push_back(locale->code + " " + PathOf(label->Object()) + " \"" + label->Text() + "\": " + problem);
      }
    }
    // Texts that code puts into a label, each in turn.
    for (const CodeText& code : CodeTexts(locales, locale->code, *catalogue)) {
      engine::Label* label = LabelNamed(Scene(), code.screen, code.label);
      ASSERT_NE(label, nullptr) << code.screen << "/" << code.label;
      for (const std::string& key : code.keys) {
        label->SetText(locales.GetString(key));
        Relayout();
        if (std::string problem = Misfit(*label); !problem.empty()) {
          misfits.push_back(locale->code + " " + PathOf(label->Object()) + " " + key + ": " + problem);
        }
      }
    }
  }
  // The list shows a screenful of items and one description screen serves every mod: their
  // per-mod texts are tried through the code texts above.
  EXPECT_GT(checked, 300u) << "the real layout was not loaded";
  std::string list;
  for (const std::string& misfit : misfits) list += "\n  " + misfit;
  EXPECT_TRUE(misfits.empty()) << misfits.size() << " label(s) do not fit:" << list;
}

// A screen's title stays on one line in its bar, clear of the bar's edges, in every locale: a
// longer translation gives up size (as far as the title's minimum), not a second line that
// reaches the top of the window.
TEST_F(TextFitTest, TitlesStayOnOneLineClearOfTheirBarInEveryLocale) {
  engine::Localization& locales = application->Loop().Locales();
  engine::SceneObject* canvas = Scene().Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  ActivateAll(*canvas);
  std::vector<std::string> problems;
  int titles = 0;
  for (const auto& locale : locales.AvailableLocales()) {
    locales.SelectLocale(locale.get());
    Relayout();
    for (engine::Label* label : canvas->GetComponentsInChildren<engine::Label>()) {
      const engine::SceneObject& object = label->Object();
      if (object.Name() != "Title" || !object.Parent() || object.Parent()->Name() != "Header" || label->Text().empty()) continue;
      ++titles;
      const auto* bar = object.Parent()->GetComponent<engine::RectTransform>();
      const engine::TextLayout& layout = label->Layout();
      constexpr float Clearance = 24;  // reference pixels between the text and the bar's top and bottom
      if (layout.lines.size() != 1 || layout.size.y > bar->Size().y - 2 * Clearance) {
        problems.push_back(locale->code + " " + PathOf(object) + " \"" + label->Text() + "\": " +
                           std::to_string(layout.lines.size()) + " line(s), " + std::to_string(layout.size.y) +
                           " high in a bar of " + std::to_string(bar->Size().y));
      }
    }
  }
  EXPECT_GE(titles, 4 * 5) << "the titles were not found";
  std::string list;
  for (const std::string& problem : problems) list += "\n  " + problem;
  EXPECT_TRUE(problems.empty()) << list;
}

}  // namespace
