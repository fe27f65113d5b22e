#pragma once
// Component types of the screen framework, by name for layout data.
#include "engine/ComponentRegistry.h"

namespace app {

void RegisterFrameworkComponents(engine::ComponentRegistry& registry);

}  // namespace app
