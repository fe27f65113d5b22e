// The hover highlight and the focus ring as the real layout draws them: the ring stands out on the
// green buttons and on the background around them (two bands, each at least 3:1 against what it
// touches), and round buttons get round marks.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "HostTestSupport.h"
#include "app/Flow.h"
#include "app/FlowRunner.h"
#include "engine/MainLoop.h"
#include "engine/ui/UiSystem.h"

namespace {

// WCAG's relative luminance and contrast ratio.
double Luminance(engine::Color c) {
  auto linear = [](float v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double Contrast(engine::Color a, engine::Color b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
bool Same(engine::Color a, engine::Color b) {
  return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

engine::SceneObject* FindActive(engine::SceneObject& object, const std::string& name) {
  if (!object.ActiveInHierarchy()) return nullptr;
  if (object.Name() == name) return &object;
  for (const auto& child : object.Children()) {
    if (engine::SceneObject* found = FindActive(*child, name)) return found;
  }
  return nullptr;
}

class FocusMarksTest : public testing::Test {
 protected:
  void SetUp() override {
    run = std::make_unique<hosttest::HeadlessRun>(std::filesystem::path{}, 540, 960);
    run->config.assets = app::AssetPaths({std::filesystem::path(MODBAY_BINARY_DIR) / "assets",
                                          std::filesystem::path(MODBAY_SOURCE_DIR) / "assets"});
    run->config.layout.clear();
    runner = std::make_unique<app::FlowRunner>(run->config, run->host, out, err);
  }
  void Steps(const std::string& steps) {
    ASSERT_EQ(runner->Run(app::Flow::Parse("appId: com.modbay.addons\n---\n" + steps, "marks.yaml")), 0) << err.str();
  }
  // The active object of that name, focused (or not), and the picture of the frame.
  engine::Rect Focus(const std::string& name) {
    engine::SceneObject* object = FindActive(runner->App()->Loop().GetScene().Root(), name);
    if (!object) throw std::runtime_error("no active " + name);
    engine::UiSystem::Instance()->Focus().Focus(object);
    return hosttest::ScreenRectOf(*runner->App(), object->Path());
  }

  std::ostringstream out, err;
  std::unique_ptr<hosttest::HeadlessRun> run;
  std::unique_ptr<app::FlowRunner> runner;
};

TEST_F(FocusMarksTest, TheRingStandsOutOnAGreenButtonAndAroundIt) {
  Steps("- launchApp: {clearState: true}\n- assertVisible: {id: ConsentScreen}\n");
  engine::Rect accept = Focus("acceptButton");
  host::Picture picture = run->host.Capture();
  int y = static_cast<int>(accept.y + accept.height / 2);
  int left = static_cast<int>(std::round(accept.x));
  engine::Color button = picture.At(left + 4, y), background = picture.At(left - 12, y);
  ASSERT_GE(Contrast(button, background), 3.0) << "the sample points miss the button";
  // The band next to the button, and the band next to the background.
  engine::Color inner = picture.At(left - 1, y), outer = picture.At(left - 3, y);
  EXPECT_GE(Contrast(inner, button), 3.0);
  EXPECT_GE(Contrast(outer, background), 3.0);
  EXPECT_GE(Contrast(inner, outer), 3.0);
}

TEST_F(FocusMarksTest, RoundButtonsGetRoundMarks) {
  Steps("- launchApp: {clearState: true}\n- tapOn: Accept\n- extendedWaitUntil: {visible: {id: ModSelectionScreen}, timeout: 10000}\n"
        "- tapOn: Dragon Pets\n- extendedWaitUntil: {visible: {id: AppDescriptionScreen_2}}\n- waitSeconds: 1\n");
  engine::UiSystem* ui = engine::UiSystem::Instance();
  engine::SceneObject* description = runner->App()->Loop().GetScene().Find("Canvas/AppDescriptionScreen_2");
  ASSERT_NE(description, nullptr);
  engine::SceneObject* back = FindActive(*description, "closeButton");
  ASSERT_NE(back, nullptr);
  engine::Rect area = hosttest::ScreenRectOf(*runner->App(), back->Path());
  host::Picture plain = run->host.Capture();

  // Focused: the ring follows the circle; the square's corners stay as they were.
  Focus("closeButton");
  host::Picture focused = run->host.Capture();
  int x = static_cast<int>(std::round(area.x)), y = static_cast<int>(std::round(area.y));
  int middle = static_cast<int>(area.y + area.height / 2);
  EXPECT_FALSE(Same(focused.At(x - 1, middle), plain.At(x - 1, middle))) << "no ring beside the button";
  EXPECT_TRUE(Same(focused.At(x - 1, y - 1), plain.At(x - 1, y - 1))) << "a square ring at the corner";
  ui->Focus().Clear();

  // Hovered: the highlight covers the circle, not the square's corners.
  ui->trackHover = true;
  runner->App()->Loop().GetInput().QueuePointer(engine::PointerPhase::Move, area.Center());
  runner->App()->Frame();
  ASSERT_EQ(ui->Hovered(), back);
  host::Picture hovered = run->host.Capture();
  int inside = static_cast<int>(area.x + area.width * 0.15f);
  EXPECT_FALSE(Same(hovered.At(inside, middle), plain.At(inside, middle))) << "no highlight on the button";
  EXPECT_TRUE(Same(hovered.At(x + 2, y + 2), plain.At(x + 2, y + 2))) << "a square highlight at the corner";
}

}  // namespace
