#pragma once
// What the screens show of each mod: texts by key and pictures as sprites. The mod list binds the
// items in view and the description screen binds itself to the mod it shows from here. A mod's
// look is made when it is asked for (the sprite library keeps each picture's sprite once), so a
// catalogue of thousands of mods costs nothing here for the mods that are never shown. A layout
// names it as an asset ("looks": "catalogue.json").
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SpriteLibrary;
struct Sprite;
}  // namespace engine

namespace app {

class ModDescriptionsSO;

struct ModLook {
  std::string titleKey;
  std::string descriptionKey;
  std::shared_ptr<engine::Sprite> listPicture;
  std::shared_ptr<engine::Sprite> iconPicture;
  std::vector<std::shared_ptr<engine::Sprite>> gallery;
};

class ModLooks {
 public:
  // Checks now that every picture the catalogue names is there, so a missing picture stops the
  // load, naming the mod; throws std::runtime_error. Each picture name is checked once, by its
  // folder's listing (SpriteLibrary::Require), not by reading the picture.
  ModLooks(std::shared_ptr<const ModDescriptionsSO> catalogue, std::shared_ptr<engine::SpriteLibrary> sprites);

  int Count() const;
  // The look of mod `id`; std::out_of_range for an id outside 0 .. Count() - 1, std::runtime_error
  // naming the mod for a picture that cannot be read.
  ModLook Of(int id) const;

 private:
  std::shared_ptr<const ModDescriptionsSO> catalogue;
  std::shared_ptr<engine::SpriteLibrary> sprites;
};

}  // namespace app
