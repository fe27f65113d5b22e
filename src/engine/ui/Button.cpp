/*
 * Turns a pointer click or a direct Click call into one onClick invocation, provided IsInteractive
 * holds at that moment.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Click() {
  if (!IsInteractive()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

void Button::VisitFields(FieldVisitor& visitor) {
  Selectable::VisitFields(visitor);
  visitor.Event("onClick", onClick);
  visitor.Field("isDefault", isDefault);
}

}  // namespace engine
