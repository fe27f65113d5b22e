#include "gameplay/GameEventListenerWithDelay.h"

#include "engine/SceneObject.h"

namespace app {

void GameEventListenerWithDelay::RaiseEvent() {
  if (!HasResponse()) return;
  vantorEvent.Invoke();
  // An inactive object runs no routines of its own, so there is no later answer to schedule.
  if (Object().ActiveInHierarchy()) StartRoutine(RaiseAgainJob());
}

engine::Routine GameEventListenerWithDelay::RaiseAgainJob() {
  co_await engine::WaitSeconds{_delay};
  if (HasResponse()) vantorEvent.Invoke();
}

void GameEventListenerWithDelay::VisitFields(engine::FieldVisitor& visitor) {
  GameEventListener::VisitFields(visitor);
  visitor.Field("_delay", _delay);
}

}  // namespace app
