#include "framework/EventToggleGroup.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace app {

void EventToggleGroup::VisitFields(engine::FieldVisitor& visitor) { visitor.Field("toggles", toggles); }

void EventToggleGroup::OnCreate() { toggleGroup = Object().GetComponent<engine::ToggleGroup>(); }

void EventToggleGroup::OnEnable() { UpdateToggleStates(); }

void EventToggleGroup::OnDisable() { RemoveListeners(); }

void EventToggleGroup::AddToggle(engine::Toggle* newToggle) {
  if (!newToggle || std::find(toggles.begin(), toggles.end(), newToggle) != toggles.end()) return;
  toggles.push_back(newToggle);
  UpdateToggleStates();
}

void EventToggleGroup::ClearToggles() { toggles.clear(); }

void EventToggleGroup::RemoveAllToggles() {
  RemoveListeners();
  toggles.clear();
}

void EventToggleGroup::RemoveListeners() {
  for (engine::Toggle* toggle : toggles) {
    if (!toggle) continue;
    toggle->onValueChanged.RemoveAllListeners();
    // Only our own group is left here: a member that another group has claimed keeps it, so that
    // taking it back over is reported below instead of passing unnoticed.
    if (toggle->Group() == toggleGroup) toggle->SetGroup(nullptr);
  }
}

void EventToggleGroup::SubscribeListeners() {
  for (engine::Toggle* toggle : toggles) {
    if (!toggle) continue;
    // Taken over anyway: the bar must stay exclusive.
    if (toggle->Group() && toggle->Group() != toggleGroup) engine::Log::Error(ForeignToggleText);
    toggle->SetGroup(toggleGroup);
    toggle->onValueChanged.AddListener([this](bool isOn) { HandleToggleValueChanged(isOn); });
  }
}

void EventToggleGroup::UpdateToggleStates() {
  RemoveListeners();
  SubscribeListeners();
}

void EventToggleGroup::HandleToggleValueChanged(bool isOn) {
  if (!isOn) return;
  onActiveTogglesChanged.Invoke(toggleGroup ? toggleGroup->GetFirstActiveToggle() : nullptr);
}

}  // namespace app
