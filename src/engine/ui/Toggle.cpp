/*
 * Runs an on/off state whose changes pass through Set, where an exclusive group may overrule them.
 * The group field is the wish, kept while the toggle is inactive; joined is the actual
 * registration, made on enable and dropped on disable or destroy.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetIsOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
  bool previous = isOn;
  // The new state is stored before the group is asked, so AnyTogglesOn counts it and the other
  // members can be switched off.
  isOn = value;
  if (joined && joined->IsActiveAndEnabled() && IsActiveAndEnabled()) {
    // Also entered when the last member that is on is being turned off in a group that forbids it.
    // The state then returns to on, equals previous, and no signal is raised.
    if (isOn || (!joined->AnyTogglesOn() && !joined->AllowSwitchOff())) {
      isOn = true;
      joined->NotifyToggleOn(*this, notify);
    }
  }
  UpdateGraphic();
  if (previous != isOn && notify) onValueChanged.Invoke(isOn);
}

void Toggle::SetGroup(ToggleGroup* value) {
  group = value;
  JoinGroup(IsActiveAndEnabled() ? group : nullptr);
}

void Toggle::JoinGroup(ToggleGroup* value) {
  if (joined == value) return;
  if (joined) joined->UnregisterToggle(*this);
  // Set before the group is notified, because the other members' callbacks may look at this
  // toggle.
  joined = value;
  if (joined) {
    joined->RegisterToggle(*this);
    // Joining a group where another member is on leaves only one on.
    if (isOn && joined->IsActiveAndEnabled()) joined->NotifyToggleOn(*this);
  }
}

void Toggle::SetCheckGraphic(Graphic* value) {
  graphic = value;
  UpdateGraphic();
}

void Toggle::UpdateGraphic() {
  if (graphic) graphic->SetEnabled(isOn);
}

void Toggle::Click() {
  if (!IsInteractive()) return;
  SetIsOn(!isOn);
}

void Toggle::OnPointerClick(PointerEventData&) { Click(); }

void Toggle::OnCreate() {
  Selectable::OnCreate();
  UpdateGraphic();
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  JoinGroup(group);
  UpdateGraphic();
}

void Toggle::OnDisable() {
  JoinGroup(nullptr);
  Selectable::OnDisable();
}

void Toggle::OnDestroy() { JoinGroup(nullptr); }

void Toggle::VisitFields(FieldVisitor& visitor) {
  Selectable::VisitFields(visitor);
  visitor.Field("isOn", isOn);
  visitor.Field("group", group);
  visitor.Field("graphic", graphic);
  visitor.Event("onValueChanged", onValueChanged);
}

}  // namespace engine
