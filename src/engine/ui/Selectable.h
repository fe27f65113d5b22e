#pragma once
// Base of interactive elements: interactable flag and a state tint on the target graphic
// (normal, pressed, disabled). A `round` element (a round icon button) gets round hover and focus
// marks.
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Selectable : public UiBehaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool Interactable() const { return interactable; }
  void SetInteractable(bool value);
  // Interactable, and active and enabled in the scene.
  bool IsInteractive() const;
  bool Pressed() const { return pressed; }
  bool Round() const { return round; }

  Graphic* TargetGraphic() const { return targetGraphic; }
  void SetTargetGraphic(Graphic* value);
  Color NormalColor() const { return normalColor; }
  Color PressedColor() const { return pressedColor; }
  Color DisabledColor() const { return disabledColor; }
  void SetNormalColor(Color value) { normalColor = value; ApplyTint(); }
  void SetPressedColor(Color value) { pressedColor = value; ApplyTint(); }
  void SetDisabledColor(Color value) { disabledColor = value; ApplyTint(); }

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;

  void VisitFields(FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void ApplyTint();

  Graphic* targetGraphic = nullptr;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  bool interactable = true;
  bool pressed = false;
  bool round = false;
};

}  // namespace engine
