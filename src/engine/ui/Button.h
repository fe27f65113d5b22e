#pragma once
// A button: raises onClick when tapped while interactable. A default button (`isDefault`, the OK
// of a dialog) is what Enter presses while nothing has the keyboard focus.
#include "engine/Signal.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Signal<> onClick;

  // What a tap does: raises onClick when the button is interactive.
  void Click();
  void OnPointerClick(PointerEventData& event) override;

  bool IsDefault() const { return isDefault; }

  void VisitFields(FieldVisitor& visitor) override;

 private:
  bool isDefault = false;
};

}  // namespace engine
