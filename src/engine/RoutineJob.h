#pragma once
// A cancellable handle on a routine that runs on the application-wide host, not on the screen
// that started it. Make wraps a routine (nothing runs yet); Start sets running at once and the
// first step runs on the next frame; Kill clears running at once and no further step runs.
#include <memory>

#include "engine/Routine.h"

namespace engine {

class RoutineJob {
 public:
  RoutineJob() = default;
  static RoutineJob Make(Routine routine);

  // Returns the same handle (copies share the job).
  RoutineJob Start();
  void Kill();
  bool Running() const { return state && state->running; }
  bool Valid() const { return static_cast<bool>(state); }

 private:
  struct State {
    Routine routine;
    RoutineHandle handle;
    bool running = false;
    bool started = false;
  };
  static Routine Run(std::shared_ptr<State> state, Routine inner);
  std::shared_ptr<State> state;
};

}  // namespace engine
