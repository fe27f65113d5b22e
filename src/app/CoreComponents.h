#pragma once
#include "engine/ComponentRegistry.h"

namespace app {

// The layout names of the composition root's components (the installer, the application core) and
// of the sound switch it holds.
void RegisterCoreComponents(engine::ComponentRegistry& registry);

}  // namespace app
