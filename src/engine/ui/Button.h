#pragma once
// A button: raises onClick when tapped while interactable.
#include "engine/Signal.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Signal<> onClick;

  // What a tap does: raises onClick when the button is interactive.
  void Click();
  void OnPointerClick(PointerEventData& event) override;

  void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace engine
