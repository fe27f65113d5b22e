/*
 * Keeps a list of registered toggles and turns the rest off when one goes on. Toggle::Set calls
 * NotifyToggleOn, which calls back into Set on the other members; that ends because switching off
 * does not notify again while one member is on.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/Scene.h"
#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  if (std::find(toggles.begin(), toggles.end(), &toggle) == toggles.end()) toggles.push_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) { std::erase(toggles, &toggle); }

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
  // Works on a copy, as callbacks may make toggles join or leave during the loop.
  auto members = toggles;
  for (Toggle* other : members) {
    if (other == &toggle) continue;
    if (sendCallback) {
      other->SetIsOn(false);
    } else {
      other->SetIsOnWithoutNotify(false);
    }
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles.begin(), toggles.end(), [](const Toggle* t) { return t->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* t : toggles) {
    if (t->IsOn()) on.push_back(t);
  }
  return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : toggles) {
    if (t->IsOn()) return t;
  }
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool previous = allowSwitchOff;
  // Without this, Toggle::Set would turn the last member straight back on. The old setting is
  // restored after the loop.
  allowSwitchOff = true;
  auto members = toggles;
  for (Toggle* t : members) {
    if (sendCallback) {
      t->SetIsOn(false);
    } else {
      t->SetIsOnWithoutNotify(false);
    }
  }
  allowSwitchOff = previous;
}

void ToggleGroup::EnsureValidState() {
  if (allowSwitchOff || toggles.empty()) return;
  Toggle* first = GetFirstActiveToggle();
  if (!first) {
    // Turning the first member on goes through Toggle::Set, which informs the group itself when
    // both are active.
    toggles.front()->SetIsOn(true);
    return;
  }
  NotifyToggleOn(*first);
}

void ToggleGroup::OnStart() { EnsureValidState(); }

void ToggleGroup::OnDestroy() {
  // An inactive toggle names its group without being registered with it; none may keep a pointer
  // to a group that is gone.
  for (Toggle* t : GetScene().FindAll<Toggle>()) {
    if (t->Group() == this) t->SetGroup(nullptr);
  }
  // A copy is needed because SetGroup(nullptr) unregisters the toggle and so erases it from the
  // list being walked.
  auto members = toggles;
  for (Toggle* t : members) t->SetGroup(nullptr);
  toggles.clear();
}

void ToggleGroup::VisitFields(FieldVisitor& visitor) { visitor.Field("allowSwitchOff", allowSwitchOff); }

}  // namespace engine
