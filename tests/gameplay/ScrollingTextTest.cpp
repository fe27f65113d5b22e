/*
 * Checks that one scrolling manager at a time is the shared instance, and that it emits copies of
 * a template text which drift and fade as simulated time passes. Scene builds the template with
 * the first manager and hands the same one to later managers. The instance is static state that
 * outlasts a single test, so the first test also depends on no earlier manager being left in it.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Transform.h"
#include "gameplay/ScrollingManager.h"
#include "gameplay/ScrollingText.h"
#include "gameplay/WorldText.h"

namespace {

using app::ScrollingManager;
using app::ScrollingText;
using app::WorldText;

struct Scene {
  engine::MainLoop loop;
  engine::SceneObject* prefab = nullptr;

  // A manager whose template drifts up at speed 2 and fades at 0.5 per second; the template is
  // kept inactive, as a scene keeps it.
  ScrollingManager& AddManager(const char* name) {
    engine::SceneObject& root = loop.GetScene().Root();
    if (!prefab) {
      prefab = &root.CreateChild("FloatingText", false);
      prefab->AddComponent<WorldText>().fontSize = 12;
      auto& scrolling = prefab->AddComponent<ScrollingText>();
      scrolling.direction = {0, 1, 0};
      scrolling.moveSpeed = 2;
      scrolling.fadeSpeed = 0.5f;
    }
    auto& manager = root.CreateChild(name).AddComponent<ScrollingManager>();
    manager.scrollingTextPrefab = prefab;
    return manager;
  }
};

TEST(ScrollingManager, FirstManagerIsTheInstanceALaterOneRemovesItself) {
  Scene scene;
  ScrollingManager& first = scene.AddManager("first");
  scene.AddManager("second");
  EXPECT_EQ(ScrollingManager::Instance, &first);
  // The instance is settled as soon as the managers are added, but the second object's removal is
  // looked for after a frame has run.
  scene.loop.Tick();
  EXPECT_EQ(scene.loop.GetScene().Find("second"), nullptr);
  EXPECT_NE(scene.loop.GetScene().Find("first"), nullptr);
  EXPECT_EQ(ScrollingManager::Instance, &first);

  first.Object().Destroy();
  scene.loop.Tick();
  EXPECT_EQ(ScrollingManager::Instance, nullptr) << "a destroyed manager is no longer the instance";
  ScrollingManager& third = scene.AddManager("third");
  EXPECT_EQ(ScrollingManager::Instance, &third);
}

TEST(ScrollingManager, EmittedTextShowsUpDriftsAndFades) {
  Scene scene;
  scene.AddManager("manager");
  scene.loop.Tick();
  engine::SceneObject* text =
      ScrollingManager::Instance->EmitText({5, 7}, "+10", engine::Color{1, 0.5f, 0, 1}, 48);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Parent(), &scene.loop.GetScene().Root());
  EXPECT_TRUE(text->ActiveInHierarchy());
  EXPECT_EQ(engine::Transform::PositionOf(*text), (engine::Vec3{5, 7, 0}));
  auto* label = text->GetComponent<WorldText>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "+10");
  EXPECT_EQ(label->fontSize, 48);
  EXPECT_EQ(scene.prefab->GetComponent<WorldText>()->fontSize, 12) << "the template is left alone";

  struct Step {
    double seconds;  // since the emit
    float alpha;
    float y;
  };
  // Each pass runs one more second, so `seconds` is just the label of the row. After t seconds y
  // is 7 + 2t and alpha is 1 - 0.5t; at t = 3 that is 13 and -0.5, so alpha is not held at zero
  // and the text is still there to be read.
  for (Step step : {Step{1, 0.5f, 9}, Step{2, 0, 11}, Step{3, -0.5f, 13}}) {
    SCOPED_TRACE(step.seconds);
    scene.loop.RunFor(1);
    EXPECT_NEAR(label->color.a, step.alpha, 1e-4);
    EXPECT_EQ(label->color.r, 1);
    EXPECT_EQ(label->color.g, 0.5f);
    EXPECT_NEAR(engine::Transform::PositionOf(*text).y, step.y, 1e-3);
    EXPECT_EQ(engine::Transform::PositionOf(*text).x, 5);
  }
  // The copy has to drive its own label; a link to the template's label would fade the template
  // instead.
  EXPECT_EQ(text->GetComponent<ScrollingText>()->textComponent, label);
}

TEST(ScrollingManager, TemplateWithoutALabelIsRefused) {
  engine::LogCapture log;
  Scene scene;
  ScrollingManager& manager = scene.AddManager("manager");
  // Replaces the good template with an object that has no WorldText, so the refusal comes from the
  // missing label and not from a null prefab.
  manager.scrollingTextPrefab = &scene.loop.GetScene().Root().CreateChild("bare", false);
  EXPECT_EQ(manager.EmitText({0, 0}, "x", engine::Color::White(), 10), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Floating text template missing or without a WorldText"));
}

}  // namespace
