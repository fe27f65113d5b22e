#pragma once
#include "engine/ComponentRegistry.h"

namespace app {

// The developer console's component types by layout name.
void RegisterDebugComponents(engine::ComponentRegistry& registry);

}  // namespace app
