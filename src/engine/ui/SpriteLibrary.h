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

#include "engine/FolderListing.h"
#include "engine/ui/Image.h"

namespace engine {

class LayoutLoader;

class SpriteLibrary {
 public:
  explicit SpriteLibrary(std::filesystem::path dataFolder, std::string imagesFolder = "images");

  // Throws std::runtime_error naming the problem.
  std::shared_ptr<Sprite> Resolve(const nlohmann::json& value);
  std::shared_ptr<Sprite> Get(std::string_view name);
  // Throws, as Get would, when `name` is not a sprite name or its picture file is not there, but
  // reads no picture: files are looked up in a listing of their folder, made once, so that the
  // thousands of pictures of a large catalogue are checked at start without opening one.
  void Require(std::string_view name);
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
  // The folders Require has asked about, each listed once.
  std::map<std::string, FolderListing, std::less<>> listings;
};

// A picture from outside the packaged data, such as a pack's icon in the game folder, drawn whole
// and scaled to its element. It is named by the file's absolute path and modification time, so the
// host's cache decodes an unchanged file once however often the rows showing it are made again,
// and a changed file as a new picture. The host reads it only when it is drawn, bounded
// (OutsidePictureLimit, a regular file, PNG), and draws `fallback` (a packaged sprite) in its place
// when it cannot; the element keeps the fallback's size.
std::shared_ptr<Sprite> OutsidePicture(const std::filesystem::path& file, const Sprite& fallback);
inline constexpr std::size_t OutsidePictureLimit = std::size_t{4} << 20;

}  // namespace engine
