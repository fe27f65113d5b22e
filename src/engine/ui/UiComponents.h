#pragma once
// Registers every component type of the UI toolkit by its layout name (the class name).
#include "engine/ComponentRegistry.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
