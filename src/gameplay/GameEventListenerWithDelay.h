#pragma once
// A listener that answers every raise twice: at once and again `_delay` seconds later. The second
// answer belongs to the listener: deactivating or destroying it first cancels that answer.
#include "engine/Routine.h"
#include "gameplay/GameEventListener.h"

namespace app {

class GameEventListenerWithDelay : public GameEventListener {
 public:
  float _delay = 1;

  void RaiseEvent() override;
  void VisitFields(engine::FieldVisitor& visitor) override;

 private:
  engine::Routine RaiseAgainJob();
};

}  // namespace app
