#pragma once
// An exclusive toggle group: a member turned on turns the others off. Without allowSwitchOff the
// member that is on cannot be turned off by tapping it (nothing changes, nothing is raised).
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

class Toggle;

class ToggleGroup : public UiBehaviour {
 public:
  bool AllowSwitchOff() const { return allowSwitchOff; }
  void SetAllowSwitchOff(bool value) { allowSwitchOff = value; }

  // Members in the order they joined.
  const std::vector<Toggle*>& Toggles() const { return toggles; }
  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  // Turns every other member off.
  void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // Without allowSwitchOff, exactly one member is on: the first one that is, else the first member.
  void EnsureValidState();

  void VisitFields(FieldVisitor& visitor) override;

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  std::vector<Toggle*> toggles;
  bool allowSwitchOff = false;
};

}  // namespace engine
