/*
 * Both overloads look the dispatcher up anew on each call and move their argument into its Post,
 * so a missing dispatcher throws in the caller before anything is posted.
 */
#include "framework/PostToMainLoop.h"

#include <stdexcept>

#include "engine/MainLoopDispatcher.h"

namespace app {
namespace {

engine::MainLoopDispatcher& Dispatcher() {
  engine::MainLoopDispatcher* dispatcher = engine::MainLoopDispatcher::Instance();
  if (!dispatcher) throw std::logic_error("No MainLoopDispatcher in the scene to post to");
  return *dispatcher;
}

}  // namespace

void PostToMainLoop(std::function<void()> action) { Dispatcher().Post(std::move(action)); }

void PostToMainLoop(engine::Routine routine) { Dispatcher().Post(std::move(routine)); }

}  // namespace app
