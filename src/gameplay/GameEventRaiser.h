#pragma once
// Raises an event channel from the scene: layout data binds a control (a button's click) to its
// method "Raise", since a channel is a shared data object, not a component a listener can target.
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "gameplay/GameEvent.h"

namespace app {

class GameEventRaiser : public engine::Component {
 public:
  std::shared_ptr<GameEvent> gameEvent;

  // Every listener of the channel answers; without a channel only an error line is written.
  void Raise();

  bool InvokeMethod(std::string_view method) override;
  void VisitFields(engine::FieldVisitor& visitor) override;
};

}  // namespace app
