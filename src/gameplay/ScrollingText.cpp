/*
 * Looks up the label once at start, then moves and fades the text by elapsed time, so the pace
 * does not depend on the frame rate.
 */
#include "gameplay/ScrollingText.h"

#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Transform.h"

namespace app {

void ScrollingText::OnStart() {
  textComponent = Object().GetComponent<WorldText>();
  if (!textComponent) engine::Log::Error("Floating text without a WorldText -> " + Object().Path());
}

void ScrollingText::OnUpdate() {
  const float t = engine::GetTime().deltaTime;
  // The direction's length scales the speed as well: (0, 2, 0) at speed 3 rises 6 units per
  // second.
  engine::Transform::Of(Object()).Translate(direction * (moveSpeed * t));
  if (textComponent) textComponent->color.a -= fadeSpeed * t;
}

void ScrollingText::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("direction", direction);
  visitor.Field("moveSpeed", moveSpeed);
  visitor.Field("fadeSpeed", fadeSpeed);
}

}  // namespace app
