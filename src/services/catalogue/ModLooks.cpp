/*
 * Turns catalogue entries into the keys and sprites that show a mod. Construction passes the
 * picture names of every entry to the sprite library's Require, so a picture it rejects stops the
 * object from being built. Of then fetches the sprites of one mod by id on each call, from the
 * same shared catalogue and library.
 */
#include "services/catalogue/ModLooks.h"

#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "engine/ui/SpriteLibrary.h"
#include "services/catalogue/ModDescriptionsSO.h"

namespace app {
namespace {

// Being noreturn lets the sprite lambda in Of end in its catch branch without returning a value.
[[noreturn]] void PictureFailed(int id, const ModEntry& mod, std::string_view picture, const std::exception& error) {
  throw std::runtime_error("Mod " + std::to_string(id) + " (" + std::string(mod.fileName) + "): picture " +
                           std::string(picture) + ": " + error.what());
}

}  // namespace

ModLooks::ModLooks(std::shared_ptr<const ModDescriptionsSO> catalogueIn, std::shared_ptr<engine::SpriteLibrary> spritesIn)
    : catalogue(std::move(catalogueIn)), sprites(std::move(spritesIn)) {
  // Catalogue entries share pictures, so each name is checked once; the names point into the catalogue.
  std::unordered_set<std::string_view> checked;
  // Reads the members, since both parameters have already been moved from.
  for (int id = 0; id < catalogue->Count(); ++id) {
    const ModEntry mod = catalogue->GetByID(id);
    auto check = [&](std::string_view picture) {
      if (checked.contains(picture)) return;
      try {
        sprites->Require(picture);
      } catch (const std::exception& error) {
        PictureFailed(id, mod, picture, error);
      }
      checked.insert(picture);
    };
    check(mod.listPicture);
    check(mod.iconPicture);
    for (std::string_view picture : mod.galleryPictures) check(picture);
  }
}

int ModLooks::Count() const { return catalogue->Count(); }

ModLook ModLooks::Of(int id) const {
  // With 3 mods, ids 0 to 2 pass and 3 throws before any sprite is fetched.
  if (id < 0 || id >= Count()) {
    throw std::out_of_range("Mod id " + std::to_string(id) + " is not in the catalogue (" + std::to_string(Count()) +
                            " mods)");
  }
  const ModEntry mod = catalogue->GetByID(id);
  auto sprite = [&](std::string_view picture) {
    try {
      return sprites->Get(picture);
    } catch (const std::exception& error) {
      PictureFailed(id, mod, picture, error);
    }
  };
  ModLook look;
  look.titleKey = mod.titleKey;
  look.descriptionKey = mod.descriptionKey;
  look.listPicture = sprite(mod.listPicture);
  look.iconPicture = sprite(mod.iconPicture);
  look.gallery.reserve(mod.galleryPictures.size());
  // Keeps the catalogue's order; one failing picture throws, so no partly filled look is returned.
  for (std::string_view picture : mod.galleryPictures) look.gallery.push_back(sprite(picture));
  return look;
}

}  // namespace app
