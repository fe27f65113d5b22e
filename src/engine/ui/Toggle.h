#pragma once
// A toggle: an on-state, a value-changed signal raised only when the state changes, an optional
// exclusive group and a check graphic shown while on.
#include "engine/Signal.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Signal<bool> onValueChanged;

  bool IsOn() const { return isOn; }
  // Raises onValueChanged when the state changes. In an exclusive group that does not allow
  // switching off, the toggle that is on stays on.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  ToggleGroup* Group() const { return group; }
  // Leaves the current group and joins `value` (null: no group).
  void SetGroup(ToggleGroup* value);

  Graphic* CheckGraphic() const { return graphic; }
  void SetCheckGraphic(Graphic* value);

  // What a tap does: flips the state when the toggle is interactive.
  void Click();
  void OnPointerClick(PointerEventData& event) override;

  void VisitFields(FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void UpdateGraphic();
  void JoinGroup(ToggleGroup* value);

  bool isOn = false;
  ToggleGroup* group = nullptr;
  ToggleGroup* joined = nullptr;  // the group this toggle is registered with
  Graphic* graphic = nullptr;
};

}  // namespace engine
