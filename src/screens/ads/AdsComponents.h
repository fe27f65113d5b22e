#pragma once
#include "engine/ComponentRegistry.h"

namespace app {

// The layout names of the advertising and consent components.
void RegisterAdsComponents(engine::ComponentRegistry& registry);

}  // namespace app
