#pragma once
// Something the host draws: a colour, a state tint (set by buttons and toggles) and whether it
// takes pointer hits.
#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic : public UiBehaviour {
 public:
  Color GetColor() const { return color; }
  virtual void SetColor(Color value) { color = value; }
  // Multiplied into the colour when drawing; selectables use it for their pressed and disabled states.
  Color Tint() const { return tint; }
  void SetTint(Color value) { tint = value; }
  // The colour to draw with: colour x tint.
  Color EffectiveColor() const { return MultiplyColors(color, tint); }

  bool RaycastTarget() const { return raycastTarget; }
  void SetRaycastTarget(bool value) { raycastTarget = value; }

  void VisitFields(FieldVisitor& visitor) override;

 protected:
  Color color = Color::White();
  Color tint = Color::White();
  bool raycastTarget = true;
};

}  // namespace engine
