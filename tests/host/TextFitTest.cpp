// Every label of the real layout, in every locale, measured with the fonts the window draws with:
// its text must fit its rectangle and may only break lines between words. Every screen and popup
// is opened at once (the whole canvas made active), so nothing hides behind a page that was not
// shown; the per-mod texts that code puts into the versions popup are tried one by one.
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
    // The versions popup shows each mod's own text in turn.
    engine::SceneObject* versions = Scene().Find("Canvas/VersionsPopup");
    ASSERT_NE(versions, nullptr);
    engine::Label* versionsText = nullptr;
    for (engine::Label* label : versions->GetComponentsInChildren<engine::Label>()) {
      if (label->Object().Name() == "versionsText") versionsText = label;
    }
    ASSERT_NE(versionsText, nullptr);
    for (int id = 1;; ++id) {
      const std::string key = "versions_" + std::to_string(id);
      if (!locales.FindEntry(locale->code, engine::Localization::DefaultTable, key)) break;
      versionsText->SetText(locales.GetString(key));
      Relayout();
      if (std::string problem = Misfit(*versionsText); !problem.empty()) {
        misfits.push_back(locale->code + " " + PathOf(versionsText->Object()) + " " + key + ": " + problem);
      }
    }
  }
  EXPECT_GT(checked, 400u) << "the real layout was not loaded";
  std::string list;
  for (const std::string& misfit : misfits) list += "\n  " + misfit;
  EXPECT_TRUE(misfits.empty()) << misfits.size() << " label(s) do not fit:" << list;
}

}  // namespace
