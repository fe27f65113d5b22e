/*
 * Ties a component's lifetime to a channel and passes each raise on to its own signal.
 */
#include "gameplay/GameEventListener.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace app {

void GameEventListener::OnCreate() {
  if (!gameEvent) {
    engine::Log::Error("Game event listener without a game event -> " + Object().Path());
    return;
  }
  // Without a channel `joined` stays null, so OnDestroy has nothing to leave.
  joined = gameEvent;
  joined->Register(*this);
}

void GameEventListener::OnDestroy() {
  // `joined` shares ownership, so the channel still exists here.
  if (joined) joined->Deregister(*this);
  joined.reset();
}

void GameEventListener::RaiseEvent() { vantorEvent.Invoke(); }

void GameEventListener::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("gameEvent", gameEvent);
  visitor.Event("vantorEvent", vantorEvent);
}

}  // namespace app
