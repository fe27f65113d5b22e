#pragma once
// One floating text: it drifts in a fixed direction and fades. It never removes itself; once
// faded it stays in the scene, invisible, and its alpha keeps falling.
#include "engine/Component.h"
#include "gameplay/WorldText.h"

namespace app {

class ScrollingText : public engine::Component {
 public:
  engine::Vec3 direction;
  float moveSpeed = 0;
  float fadeSpeed = 0;
  // The text's label on the same object, found at start.
  WorldText* textComponent = nullptr;

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace app
