#include "services/catalogue/ModLooks.h"

#include <stdexcept>

#include "engine/ui/SpriteLibrary.h"
#include "services/catalogue/ModDescriptionsSO.h"

namespace app {

ModLooks::ModLooks(const ModDescriptionsSO& catalogue, engine::SpriteLibrary& sprites) {
  looks.reserve(static_cast<std::size_t>(catalogue.Count()));
  for (int id = 0; id < catalogue.Count(); ++id) {
    const ModDescription& mod = catalogue.GetByID(id);
    auto sprite = [&](const std::string& picture) {
      try {
        return sprites.Get(picture);
      } catch (const std::exception& error) {
        throw std::runtime_error("Mod " + std::to_string(id) + " (" + mod.fileName + "): picture " + picture + ": " +
                                 error.what());
      }
    };
    ModLook look;
    look.titleKey = mod.titleKey;
    look.descriptionKey = mod.descriptionKey;
    look.listPicture = sprite(mod.listPicture);
    look.iconPicture = sprite(mod.iconPicture);
    for (const std::string& picture : mod.galleryPictures) look.gallery.push_back(sprite(picture));
    looks.push_back(std::move(look));
  }
}

const ModLook& ModLooks::Of(int id) const {
  if (id < 0 || id >= Count()) {
    throw std::out_of_range("Mod id " + std::to_string(id) + " is not in the catalogue (" + std::to_string(Count()) +
                            " mods)");
  }
  return looks[static_cast<std::size_t>(id)];
}

}  // namespace app
