/*
 * Makes the developer console available to layouts under its component name.
 */
#include "debug/DebugComponents.h"

#include "debug/DebugController.h"

namespace app {

void RegisterDebugComponents(engine::ComponentRegistry& registry) {
  registry.Register<DebugController>("DebugController");
}

}  // namespace app
