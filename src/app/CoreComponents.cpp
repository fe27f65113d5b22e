#include "core/CoreComponents.h"

#include "core/AppCore.h"
#include "core/SoundsManager.h"

namespace app {

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
  registry.Register<AppCore>("AppCore");
  registry.Register<SoundsManager>("SoundsManager");
}

}  // namespace app
