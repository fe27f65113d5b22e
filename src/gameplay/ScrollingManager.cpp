/*
 * Builds floating texts on demand from a template's settings, and keeps one manager reachable
 * through a static pointer. That pointer is set at creation and cleared at destruction, so it can
 * be null outside that span.
 */
#include "gameplay/ScrollingManager.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "gameplay/ScrollingText.h"
#include "gameplay/WorldText.h"

namespace app {

ScrollingManager* ScrollingManager::Instance = nullptr;

void ScrollingManager::OnCreate() {
  if (!Instance) {
    Instance = this;
  } else if (Instance != this) {
    Object().Destroy();
  }
}

void ScrollingManager::OnDestroy() {
  // The check keeps a surplus manager, on its way out, from clearing the pointer to the live one.
  if (Instance == this) Instance = nullptr;
}

engine::SceneObject* ScrollingManager::EmitText(engine::Vec2 position, const std::string& text, engine::Color color,
                                                int fontSize) {
  const WorldText* templateLabel = scrollingTextPrefab ? scrollingTextPrefab->GetComponent<WorldText>() : nullptr;
  if (!templateLabel) {
    engine::Log::Error("Floating text template missing or without a WorldText -> " + Object().Path());
    return nullptr;
  }
  // A new object is built rather than cloned: it takes the template's name and the settings below,
  // not its position or other components.
  engine::SceneObject& copy = GetScene().Root().CreateChild(scrollingTextPrefab->Name());
  engine::Transform::Of(copy).SetPosition({position.x, position.y, 0});
  auto& label = copy.AddComponent<WorldText>();
  label.text = text;
  label.color = color;
  label.fontSize = fontSize;
  // A template without a ScrollingText is accepted; its text stays where it was put.
  if (const auto* templateText = scrollingTextPrefab->GetComponent<ScrollingText>()) {
    auto& scrolling = copy.AddComponent<ScrollingText>();
    scrolling.direction = templateText->direction;
    scrolling.moveSpeed = templateText->moveSpeed;
    scrolling.fadeSpeed = templateText->fadeSpeed;
  }
  return &copy;
}

void ScrollingManager::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("scrollingTextPrefab", scrollingTextPrefab);
}

}  // namespace app
