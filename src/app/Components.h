#pragma once
// The one list of what layout data may name: every folder's component types, and the resolvers of
// shared assets (sprites, sounds, ...). A folder that adds component types or asset kinds adds its
// call here.
#include <functional>

#include "app/AssetPaths.h"
#include "engine/ComponentRegistry.h"
#include "engine/ui/LayoutLoader.h"

namespace app {

void RegisterAllComponents(engine::ComponentRegistry& registry);
// Asset resolvers and data for the loader; what they cache lives as long as the loader uses it.
void ConfigureLayoutLoader(engine::LayoutLoader& loader, const AssetPaths& assets);

}  // namespace app
