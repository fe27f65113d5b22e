#pragma once
// Emits floating texts from a template object. The first manager created becomes the instance; a
// later one removes its own object.
#include <string>

#include "engine/Component.h"

namespace app {

class ScrollingManager : public engine::Component {
 public:
  static ScrollingManager* Instance;

  // The template of one floating text: an object carrying a WorldText and a ScrollingText. It is
  // normally kept inactive so that it does not drift itself.
  engine::SceneObject* scrollingTextPrefab = nullptr;

  // A copy of the template at (position, 0) under the scene root, showing `text` in `color` at
  // `fontSize`. The copy carries the template's WorldText and ScrollingText settings; returns
  // null (and logs) when the template is missing or has no WorldText.
  engine::SceneObject* EmitText(engine::Vec2 position, const std::string& text, engine::Color color, int fontSize);

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace app
