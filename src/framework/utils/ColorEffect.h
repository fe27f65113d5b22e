#pragma once
// Pager effect: tints each pager item by its distance from the snap position, from white at the
// snap position to targetColor at the effect's reach and beyond.
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalScrollSnap.h"

namespace app {

class ColorEffect : public engine::ScrollSnapEffect {
 public:
  engine::Color targetColor = engine::Color::White();

  void OnItemUpdated(engine::RectTransform& item, float displacement) override;
  // The colour for a displacement: targetColor + (white - targetColor) x (1 - |displacement|).
  engine::Color ColorFor(float displacement) const;
  static void FadeGraphics(const std::vector<engine::Graphic*>& graphics, engine::Color color);
  static void Fade(engine::Graphic& graphic, engine::Color color);

  void VisitFields(engine::FieldVisitor& visitor) override;
};

}  // namespace app
