/*
 * Each item update turns the displacement into one colour and writes it to the enabled graphics
 * among the item's children.
 */
#include "framework/utils/ColorEffect.h"

#include <cmath>

#include "engine/SceneObject.h"

namespace app {

engine::Color ColorEffect::ColorFor(float displacement) const {
  // The sign is dropped, so items on either side tint alike: -0.25 and 0.25 both give ratio 0.75,
  // three quarters of the way to white.
  float ratio = 1 - std::fabs(displacement);
  return engine::Color::Lerp(targetColor, engine::Color::White(), ratio);
}

void ColorEffect::OnItemUpdated(engine::RectTransform& item, float displacement) {
  FadeGraphics(item.Object().GetComponentsInChildren<engine::Graphic>(), ColorFor(displacement));
}

void ColorEffect::FadeGraphics(const std::vector<engine::Graphic*>& graphics, engine::Color color) {
  for (engine::Graphic* graphic : graphics) {
    if (graphic && graphic->Enabled()) Fade(*graphic, color);
  }
}

void ColorEffect::Fade(engine::Graphic& graphic, engine::Color color) { graphic.SetColor(color); }

void ColorEffect::VisitFields(engine::FieldVisitor& visitor) { visitor.Field("targetColor", targetColor); }

}  // namespace app
