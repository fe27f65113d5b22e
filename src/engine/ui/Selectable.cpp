/*
 * Turns two flags, interactable and pressed, into one tint on the target graphic. Setters, pointer
 * handlers and lifecycle hooks update their state and then run ApplyTint, which works from the
 * flags alone, with disabled winning over pressed.
 */
#include "engine/ui/Selectable.h"

#include "engine/SceneObject.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
  interactable = value;
  // Ending the press here means that switching the flag back on under a held pointer shows
  // normalColor, not pressedColor.
  if (!interactable) pressed = false;
  ApplyTint();
}

bool Selectable::IsInteractive() const { return interactable && IsActiveAndEnabled(); }

void Selectable::SetTargetGraphic(Graphic* value) {
  // ApplyTint reaches only the current graphic, so the one being let go must return to white here
  // or keep its last tint.
  if (targetGraphic && targetGraphic != value) targetGraphic->SetTint(Color::White());
  targetGraphic = value;
  ApplyTint();
}

void Selectable::ApplyTint() {
  if (!targetGraphic) return;
  if (!interactable) {
    targetGraphic->SetTint(disabledColor);
  } else if (pressed) {
    targetGraphic->SetTint(pressedColor);
  } else {
    targetGraphic->SetTint(normalColor);
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractive()) return;
  pressed = true;
  ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pressed = false;
  ApplyTint();
}

void Selectable::OnCreate() {
  if (!targetGraphic) targetGraphic = Object().GetComponent<Graphic>();
  ApplyTint();
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
  pressed = false;
  ApplyTint();
}

void Selectable::VisitFields(FieldVisitor& visitor) {
  visitor.Field("interactable", interactable);
  visitor.Field("targetGraphic", targetGraphic);
  visitor.Field("normalColor", normalColor);
  visitor.Field("pressedColor", pressedColor);
  visitor.Field("disabledColor", disabledColor);
  visitor.Field("round", round);
}

}  // namespace engine
