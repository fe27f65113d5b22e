#pragma once
// Keeps a set of toggles in one exclusive group (the platform group on the same object) and raises
// one event with the toggle that has just been turned on. While disabled its members have no
// value-changed listeners and no group.
#include <vector>

#include "engine/Component.h"
#include "engine/Signal.h"

namespace engine {
class Toggle;
class ToggleGroup;
}  // namespace engine

namespace app {

// Carries the toggle just turned on (null when the group has none on).
class ToggleGroupEvent : public engine::Signal<engine::Toggle*> {};

class EventToggleGroup : public engine::Component {
 public:
  static constexpr const char* ForeignToggleText =
      "EventToggleGroup is trying to register a Toggle that is a member of another group.";

  ToggleGroupEvent onActiveTogglesChanged;

  // Appends a toggle that is not yet a member, then re-subscribes every member.
  void AddToggle(engine::Toggle* newToggle);
  // Empties the list without touching any listener.
  void ClearToggles();
  // Unsubscribes every member, then empties the list.
  void RemoveAllToggles();
  // The list itself (MenuPanel keeps a reference to it).
  std::vector<engine::Toggle*>& GetToggles() { return toggles; }

  engine::ToggleGroup* PlatformGroup() const { return toggleGroup; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Every value-changed listener of each member goes, also ones set in the scene, and each member
  // leaves this group.
  void RemoveListeners();
  void SubscribeListeners();
  void UpdateToggleStates();
  void HandleToggleValueChanged(bool isOn);

  std::vector<engine::Toggle*> toggles;
  engine::ToggleGroup* toggleGroup = nullptr;
};

}  // namespace app
