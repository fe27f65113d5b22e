#pragma once
// Posting navigation onto the main loop. Continuations handed to the ads manager may run wherever
// an ad SDK reports, so screen work always goes through the dispatcher. A scene without one is a
// setup error: it is raised (and logged at the boundary) instead of dereferencing nothing.
#include <functional>

#include "engine/Routine.h"

namespace app {

void PostToMainLoop(std::function<void()> action);
void PostToMainLoop(engine::Routine routine);

}  // namespace app
