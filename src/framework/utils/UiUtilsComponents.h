#pragma once
// Registers the layout helper components by name.
#include "engine/ComponentRegistry.h"

namespace app {

void RegisterUiUtilsComponents(engine::ComponentRegistry& registry);

}  // namespace app
