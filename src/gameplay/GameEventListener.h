#pragma once
// A scene component that answers an event channel with the response wired for it in layout data.
// It is registered from its creation to its destruction; disabling it does not deregister it.
#include <memory>

#include "engine/Component.h"
#include "engine/Signal.h"
#include "gameplay/GameEvent.h"

namespace app {

class GameEventListener : public engine::Component, public IGameEventListener {
 public:
  std::shared_ptr<GameEvent> gameEvent;
  engine::Signal<> vantorEvent;

  void RaiseEvent() override;
  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  bool HasResponse() const { return vantorEvent.ListenerCount() > 0; }

 private:
  // The channel joined at creation: leaving it must not depend on `gameEvent` staying the same.
  std::shared_ptr<GameEvent> joined;
};

}  // namespace app
