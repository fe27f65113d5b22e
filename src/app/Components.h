#pragma once
// The one list of what layout data may name: every folder's component types, and the resolvers of
// shared assets (sprites, sounds, ...). A folder that adds component types or asset kinds adds its
// call here.
#include <functional>

#include "app/AssetPaths.h"
#include "engine/ComponentRegistry.h"
#include "engine/Localization.h"
#include "engine/ui/LayoutLoader.h"

namespace app {

void RegisterAllComponents(engine::ComponentRegistry& registry);
// Asset resolvers and data for the loader; what they cache lives as long as the loader uses it.
// Asset resolvers (sprites, sounds, the mod catalogue, event channels) and the data arrays that
// layout templates repeat over ("mods": one entry per catalogue record, see CatalogueLayoutData,
// plus "number" and "galleryPictures"; "locales": {"code", "name"} per available locale).
// With `locales`, the layout is also checked against the catalogue (AddCatalogueValidator).
void ConfigureLayoutLoader(engine::LayoutLoader& loader, const AssetPaths& assets,
                           const engine::Localization* locales = nullptr);

}  // namespace app
