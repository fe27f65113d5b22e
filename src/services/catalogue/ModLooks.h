#pragma once
// What the screens show of each mod, resolved once for the whole run: texts by key and pictures as
// sprites. The mod list binds the items in view and the description screen binds itself to the mod
// it shows from here, so scrolling and opening pages never read the catalogue or a picture file
// again. A layout names it as an asset ("looks": "catalogue.json").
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
  // Resolves every mod's pictures now, so a missing picture stops the load, naming the mod;
  // throws std::runtime_error.
  ModLooks(const ModDescriptionsSO& catalogue, engine::SpriteLibrary& sprites);

  int Count() const { return static_cast<int>(looks.size()); }
  // std::out_of_range for an id outside 0 .. Count() - 1.
  const ModLook& Of(int id) const;

 private:
  std::vector<ModLook> looks;
};

}  // namespace app
