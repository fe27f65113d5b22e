#include "mods/ModsComponents.h"

namespace app {

// The installer bridge is not layout data: it makes its own object on first use
// (MinecraftPlugin::Instance). The catalogue is an asset, not a component.
void RegisterModsComponents(engine::ComponentRegistry&) {}

}  // namespace app
