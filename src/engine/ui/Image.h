#pragma once
// A picture: a sprite (a pixel rectangle of a texture, optionally nine-sliced) drawn with a colour
// tint, or a plain coloured rectangle when there is no sprite.
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

struct Sprite {
  std::string name;
  // Texture file, relative to the packaged data folder ("images/panel.png"); the host loads it.
  std::string texture;
  // A picture from outside the packaged data (see OutsidePicture); empty for packaged ones. Only
  // code makes these: layout names never reach outside the data folder.
  std::string file;
  // The packaged texture drawn instead when `file` cannot be read or decoded.
  std::string fallback;
  // Pixel rectangle inside the texture, counted from the texture's top-left corner.
  Rect rect;
  // Nine-slice borders in pixels (all zero: not sliced).
  SpriteBorder border;
  Vec2 textureSize;
};

enum class ImageType { Simple, Sliced };

class Image : public Graphic, public ILayoutElement {
 public:
  const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
  void SetSprite(std::shared_ptr<Sprite> value) { sprite = std::move(value); }
  ImageType Type() const { return type; }
  void SetType(ImageType value) { type = value; }
  bool PreserveAspect() const { return preserveAspect; }
  void SetPreserveAspect(bool value) { preserveAspect = value; }
  bool FillCenter() const { return fillCenter; }
  void SetFillCenter(bool value) { fillCenter = value; }
  // Sliced with a sprite that has borders.
  bool IsSliced() const { return type == ImageType::Sliced && sprite && !sprite->border.IsZero(); }

  // Where the picture is drawn in canvas space: the element's rectangle, or with preserveAspect
  // the largest rectangle of the sprite's aspect centred in it.
  engine::Rect DrawRect() const;
  // Sizes the element to the sprite's pixel size.
  void SetNativeSize();

  float PreferredSize(Axis axis) const override;

  void VisitFields(FieldVisitor& visitor) override;

 private:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
};

}  // namespace engine
