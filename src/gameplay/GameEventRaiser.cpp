/*
 * Raises a shared channel, either by direct call or by method name.
 */
#include "gameplay/GameEventRaiser.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace app {

void GameEventRaiser::Raise() {
  if (!gameEvent) {
    engine::Log::Error("Game event raiser without a game event -> " + Object().Path());
    return;
  }
  gameEvent->Invoke();
}

bool GameEventRaiser::InvokeMethod(std::string_view method) {
  // The result only tells whether the name matched: "Raise" without a channel logs an error and
  // still returns true.
  if (method != "Raise") return false;
  Raise();
  return true;
}

void GameEventRaiser::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("gameEvent", gameEvent);
  visitor.Method("Raise");
}

}  // namespace app
