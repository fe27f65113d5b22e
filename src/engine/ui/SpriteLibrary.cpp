/*
 * Turns sprite names and JSON values into Sprite objects, taking each picture's size from its PNG
 * header. A name passes through TexturePath, which checks and completes it, and then TextureSize,
 * which keeps the size per texture path. Plain names share one cached sprite, while each JSON
 * object yields a new one with its own rect and border. OutsidePicture stands apart from the
 * library and its caches: it describes a file by absolute path and leaves reading it to the host.
 */
#include "engine/ui/SpriteLibrary.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <stdexcept>

#include "engine/BoundedFile.h"
#include "engine/ui/LayoutLoader.h"

namespace engine {
namespace {

// Rejects names that would leave the data folder.
void CheckRelative(const std::string& name) {
  std::filesystem::path path(name);
  // The slash tests are needed because on Windows a path such as "/a.png" has no drive and so does
  // not count as absolute.
  if (name.empty() || path.is_absolute() || name.front() == '/' || name.front() == '\\') {
    throw std::runtime_error("sprite name must be a relative path: '" + name + "'");
  }
  // Whole path parts are compared, so "a..b.png" passes while "a/../b.png" is refused.
  for (const auto& part : path) {
    if (part == "..") throw std::runtime_error("sprite name must stay inside the data folder: '" + name + "'");
  }
}

std::array<float, 4> ReadNumbers(const nlohmann::json& value, const char* what) {
  if (!value.is_array() || value.size() != 4) throw std::runtime_error(std::string(what) + " must be an array of 4 numbers");
  std::array<float, 4> out{};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!value[i].is_number()) throw std::runtime_error(std::string(what) + " must be an array of 4 numbers");
    out[i] = value[i].get<float>();
  }
  return out;
}

}  // namespace

SpriteLibrary::SpriteLibrary(std::filesystem::path folder, std::string images)
    : dataFolder(std::move(folder)), imagesFolder(std::move(images)) {}

std::string SpriteLibrary::TexturePath(std::string_view name) const {
  std::string text(name);
  CheckRelative(text);
  // Both tests look at the name as given: "icons/star" becomes "icons/star.png" without the images
  // folder, and "v1.2" gets the folder but no ".png", since ".2" counts as its extension.
  bool hasFolder = text.find('/') != std::string::npos;
  bool hasExtension = std::filesystem::path(text).has_extension();
  if (!hasFolder && !imagesFolder.empty()) text = imagesFolder + "/" + text;
  if (!hasExtension) text += ".png";
  return text;
}

Vec2 SpriteLibrary::ReadPngSize(const std::filesystem::path& file) {
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) throw std::runtime_error("picture not found: " + file.string());
  std::array<unsigned char, 24> header{};
  std::string start = ReadFileStart(file, header.size());
  std::copy(start.begin(), start.end(), header.begin());
  static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // A file shorter than 24 bytes leaves zeros at the end of the header, so the length is tested as
  // well as the signature and the first chunk's type.
  if (start.size() != header.size() || !std::equal(signature, signature + 8, header.begin()) ||
      std::string(header.begin() + 12, header.begin() + 16) != "IHDR") {
    throw std::runtime_error("not a PNG picture: " + file.string());
  }
  // PNG stores numbers with the high byte first: bytes 0, 0, 1, 0 give 256. Each byte is widened
  // to unsigned before the shift, as a high byte of 128 or more would not fit a signed int.
  auto read32 = [&](std::size_t at) {
    return (static_cast<std::uint32_t>(header[at]) << 24) | (static_cast<std::uint32_t>(header[at + 1]) << 16) |
           (static_cast<std::uint32_t>(header[at + 2]) << 8) | static_cast<std::uint32_t>(header[at + 3]);
  };
  return {static_cast<float>(read32(16)), static_cast<float>(read32(20))};
}

Vec2 SpriteLibrary::TextureSize(const std::string& texture) {
  auto it = sizes.find(texture);
  if (it != sizes.end()) return it->second;
  // A failed read throws before anything is stored, so a later call tries the file again.
  Vec2 size = ReadPngSize(dataFolder / texture);
  sizes.emplace(texture, size);
  return size;
}

std::shared_ptr<Sprite> SpriteLibrary::Get(std::string_view name) {
  if (auto it = byName.find(name); it != byName.end()) return it->second;
  return Resolve(nlohmann::json(std::string(name)));
}

void SpriteLibrary::Require(std::string_view name) {
  if (byName.contains(name)) return;
  // TexturePath throws on a bad name before any folder is listed.
  const std::filesystem::path file = dataFolder / TexturePath(name);
  const std::string folder = file.parent_path().string();
  auto listing = listings.find(folder);
  if (listing == listings.end()) listing = listings.emplace(folder, FolderListing(folder)).first;
  const bool there = listing->second.Has(file.filename().string());
  if (!there) throw std::runtime_error("picture not found: " + file.string());
}

std::shared_ptr<Sprite> SpriteLibrary::Resolve(const nlohmann::json& value) {
  if (value.is_string()) {
    std::string name = value.get<std::string>();
    // The key is the name as written, so "panel" and "images/panel.png" give two sprites, though
    // they share one entry in sizes.
    if (auto it = byName.find(name); it != byName.end()) return it->second;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = TexturePath(name);
    sprite->textureSize = TextureSize(sprite->texture);
    sprite->rect = {0, 0, sprite->textureSize.x, sprite->textureSize.y};
    byName.emplace(name, sprite);
    return sprite;
  }
  if (!value.is_object() || !value.contains("texture") || !value["texture"].is_string()) {
    throw std::runtime_error("a sprite is a picture name or {\"texture\": name, \"rect\": [x, y, w, h], \"border\": [l, b, r, t]}");
  }
  // Unknown keys are refused so that a misspelt "border" fails loudly instead of being dropped.
  for (const auto& [key, item] : value.items()) {
    if (key != "texture" && key != "rect" && key != "border") throw std::runtime_error("unknown sprite key '" + key + "'");
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = value["texture"].get<std::string>();
  sprite->texture = TexturePath(sprite->name);
  sprite->textureSize = TextureSize(sprite->texture);
  sprite->rect = {0, 0, sprite->textureSize.x, sprite->textureSize.y};
  if (value.contains("rect")) {
    auto r = ReadNumbers(value["rect"], "rect");
    sprite->rect = {r[0], r[1], r[2], r[3]};
    // Touching the edge is allowed: in a picture 64 wide, x 32 with width 32 fits (32 + 32 = 64),
    // and x 33 throws.
    if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0 || r[0] + r[2] > sprite->textureSize.x ||
        r[1] + r[3] > sprite->textureSize.y) {
      throw std::runtime_error("rect lies outside the picture " + sprite->texture);
    }
  }
  if (value.contains("border")) {
    auto b = ReadNumbers(value["border"], "border");
    sprite->border = {b[0], b[1], b[2], b[3]};
    // Insets are held against the rect, not the whole picture, so the rect must be read first. For
    // a rect 32 wide, left 16 and right 16 just fit.
    if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0 || b[0] + b[2] > sprite->rect.width ||
        b[1] + b[3] > sprite->rect.height) {
      throw std::runtime_error("border does not fit the sprite rect");
    }
  }
  return sprite;
}

void SpriteLibrary::RegisterWith(LayoutLoader& loader) {
  // The resolver captures this library by pointer, so the library must outlive the loader's use of
  // it.
  loader.AddAssetResolver<Sprite>("Sprite", [this](const nlohmann::json& value) { return Resolve(value); });
}

std::shared_ptr<Sprite> OutsidePicture(const std::filesystem::path& file, const Sprite& fallback) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  if (ec) absolute = file;
  // A file that is not there gets time 0; the host then finds it missing and draws the fallback.
  std::filesystem::file_time_type written = std::filesystem::last_write_time(absolute, ec);
  long long stamp = ec ? 0 : static_cast<long long>(written.time_since_epoch().count());
  auto sprite = std::make_shared<Sprite>();
  sprite->name = absolute.string();
  sprite->file = absolute.string();
  sprite->texture = "outside:" + std::to_string(stamp) + ":" + absolute.string();
  // When the fallback is itself an outside picture, its own fallback is taken over, so this field
  // holds a texture name and not another outside file.
  sprite->fallback = fallback.file.empty() ? fallback.texture : fallback.fallback;
  sprite->textureSize = fallback.textureSize;
  return sprite;
}

}  // namespace engine
