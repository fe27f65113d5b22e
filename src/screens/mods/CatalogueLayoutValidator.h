#pragma once
// The contract between the mod catalogue and the screen layout. The layout builds its per-mod
// parts (list items, description screens) from the data array that CatalogueLayoutData makes, and
// the validator refuses a layout that breaks the catalogue's rules before any of it is built:
// - every list item and every description screen carries a mod id of the catalogue (0 … count-1),
//   each id exactly once, and no id goes without its list item or description screen;
// - the window manager lists the description screens in id order: entry i is the screen of mod i
//   (unless one screen, bound to each mod when opened, serves them all);
// - every locale has a "versions_" + (id + 1) text for every mod (the versions popup shows it).
// The message names the offending object and field.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Math.h"

namespace engine {
class LayoutLoader;
class Localization;
}  // namespace engine

namespace app {

class ModDescriptionsSO;

// Adds the checks above to the loader. `catalogue` and `locales` are read when a layout is
// loaded, so both must outlive the loader's loads.
void AddCatalogueValidator(engine::LayoutLoader& loader, const ModDescriptionsSO& catalogue,
                           const engine::Localization& locales);

// The size of a picture named in the catalogue (its file's pixel size); throws std::exception.
using PictureSize = std::function<engine::Vec2(const std::string& picture)>;

// The layout's data array of mods, one entry per mod in id order:
//   {"id", "fileName", "titleKey", "descriptionKey", "iconPicture", "listPicture",
//    "versionsKey", "gallery": [{"picture", "width", "height"}, ...]}
// The gallery gives each picture's size, so the description screen lays its pictures out at their
// own sizes before the first layout pass. Throws std::runtime_error naming the mod and picture
// whose size cannot be read.
nlohmann::json CatalogueLayoutData(const ModDescriptionsSO& catalogue, const PictureSize& pictureSize);

}  // namespace app
