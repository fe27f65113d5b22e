/*
 * Works out where a sprite is drawn inside its element and reports the sprite's pixel size to the
 * layout code, both read straight from the sprite.
 */
#include "engine/ui/Image.h"

namespace engine {

// A 200x100 sprite in a 100x100 element has aspect 2, so full width gives height 50, drawn 25
// above the bottom edge. A 100x200 sprite would need height 200, so height is capped at 100 and
// width becomes 50.
engine::Rect Image::DrawRect() const {
  RectTransform* rect = GetRectTransform();
  if (!rect) return {};
  engine::Rect r = rect->WorldRect();
  if (!preserveAspect || !sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0 || r.width <= 0 ||
      r.height <= 0) {
    return r;
  }
  float spriteAspect = sprite->rect.width / sprite->rect.height;
  float w = r.width;
  float h = w / spriteAspect;
  if (h > r.height) {
    h = r.height;
    w = h * spriteAspect;
  }
  return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

void Image::SetNativeSize() {
  RectTransform* rect = GetRectTransform();
  if (!rect || !sprite) return;
  rect->SetSizeWithCurrentAnchors(Axis::Horizontal, sprite->rect.width);
  rect->SetSizeWithCurrentAnchors(Axis::Vertical, sprite->rect.height);
}

float Image::PreferredSize(Axis axis) const {
  if (!sprite) return 0;
  return axis == Axis::Horizontal ? sprite->rect.width : sprite->rect.height;
}

void Image::VisitFields(FieldVisitor& visitor) {
  Graphic::VisitFields(visitor);
  visitor.Field("sprite", sprite);
  visitor.Field("imageType", type, {"Simple", "Sliced"});
  visitor.Field("preserveAspect", preserveAspect);
  visitor.Field("fillCenter", fillCenter);
}

}  // namespace engine
