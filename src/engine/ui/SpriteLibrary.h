#pragma once
// Sprites by name for layout data. A sprite names a PNG file under the packaged data folder; its
// pixel size is read from the file's header (the host loads the pixels). Accepted forms:
//   "images/panel.png"         the whole picture
//   "panel"                    images/panel.png
//   {"texture": "panel", "rect": [x, y, w, h], "border": [left, bottom, right, top]}
// rect counts pixels from the picture's top-left corner; border gives nine-slice insets. Names
// never leave the data folder (no absolute paths, no "..").
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/ui/Image.h"

namespace engine {

class LayoutLoader;

class SpriteLibrary {
 public:
  explicit SpriteLibrary(std::filesystem::path dataFolder, std::string imagesFolder = "images");

  // Throws std::runtime_error naming the problem.
  std::shared_ptr<Sprite> Resolve(const nlohmann::json& value);
  std::shared_ptr<Sprite> Get(std::string_view name) { return Resolve(nlohmann::json(std::string(name))); }
  // The texture path relative to the data folder for a name ("panel" -> "images/panel.png").
  std::string TexturePath(std::string_view name) const;
  const std::filesystem::path& DataFolder() const { return dataFolder; }

  // Makes this library the loader's resolver for Sprite fields.
  void RegisterWith(LayoutLoader& loader);

  // Width and height from a PNG header; throws std::runtime_error for anything else.
  static Vec2 ReadPngSize(const std::filesystem::path& file);

 private:
  Vec2 TextureSize(const std::string& texture);

  std::filesystem::path dataFolder;
  std::string imagesFolder;
  std::map<std::string, Vec2, std::less<>> sizes;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> byName;
};

}  // namespace engine
