#pragma once
#include "engine/ComponentRegistry.h"

namespace app {

// The gameplay component types by layout name, with the world-space Transform and Camera they use.
void RegisterGameplayComponents(engine::ComponentRegistry& registry);

}  // namespace app
