/*
 * Binds three component types to the strings that layouts use, each string spelled exactly like
 * its class.
 */
#include "app/CoreComponents.h"

#include "app/AppCore.h"
#include "app/GameInstaller.h"
#include "services/SoundsManager.h"

namespace app {

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
  registry.Register<GameInstaller>("GameInstaller");
  registry.Register<AppCore>("AppCore");
  registry.Register<SoundsManager>("SoundsManager");
}

}  // namespace app
