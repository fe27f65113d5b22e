#pragma once
#include "engine/ComponentRegistry.h"

namespace app {

// The layout names of the application core's components.
void RegisterCoreComponents(engine::ComponentRegistry& registry);

}  // namespace app
