#pragma once
// Component types of the loading, settings, help and message screens, by name for layout data.
#include "engine/ComponentRegistry.h"

namespace app {

void RegisterScreensComponents(engine::ComponentRegistry& registry);

}  // namespace app
