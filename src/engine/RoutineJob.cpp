/*
 * Runs the wrapped routine inside a second coroutine that clears the shared running flag when it
 * ends or throws.
 */
#include "engine/RoutineJob.h"

#include "engine/MainLoop.h"

namespace engine {

RoutineJob RoutineJob::Make(Routine routine) {
  RoutineJob job;
  job.state = std::make_shared<State>();
  job.state->routine = std::move(routine);
  return job;
}

// Takes state by value: the coroutine frame then keeps it alive after the last RoutineJob copy is
// gone.
Routine RoutineJob::Run(std::shared_ptr<State> state, Routine inner) {
  try {
    co_await std::move(inner);
  } catch (...) {
    state->running = false;
    throw;
  }
  state->running = false;
}

RoutineJob RoutineJob::Start() {
  if (!state || state->started) return *this;
  state->started = true;
  state->running = true;
  state->handle = MainLoop::Current().Routines().StartNextFrame(Run(state, std::move(state->routine)));
  return *this;
}

void RoutineJob::Kill() {
  if (!state) return;
  state->running = false;
  state->handle.Stop();
}

}  // namespace engine
