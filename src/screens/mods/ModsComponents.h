#pragma once
#include "engine/ComponentRegistry.h"

namespace app {

// The layout names of the mod screens' components.
void RegisterModsComponents(engine::ComponentRegistry& registry);

}  // namespace app
