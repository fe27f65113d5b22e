/*
 * Sizing runs from the inside out: the picture is fitted to the box first, then its resulting size
 * delta is read back to size the parent and grandparent. Components are looked up once at
 * creation, and a missing one is reported only when SetAutoSize runs.
 */
#include "framework/utils/ImageAutoFit.h"

#include <stdexcept>

namespace app {

void ImageAutoFit::OnCreate() {
  rectTransform = Object().GetComponent<engine::RectTransform>();
  image = Object().GetComponent<engine::Image>();
}

void ImageAutoFit::OnStart() { SetAutoSize(); }

void ImageAutoFit::SetAutoSize() {
  if (!rectTransform) throw std::runtime_error("ImageAutoFit needs a layout rectangle on '" + Object().Path() + "'");
  if (!image || !image->GetSprite()) {
    throw std::runtime_error("ImageAutoFit needs an image with a sprite on '" + Object().Path() + "'");
  }
  const engine::Rect& spriteRect = image->GetSprite()->rect;
  float aspect = spriteRect.height / spriteRect.width;
  // Full height is tried first, and width decides only when that is too wide. With the default box
  // a 200 x 100 sprite would need 532 of width, so it becomes 456 x 228; a square one stays 266 x
  // 266.
  float fullHeightWidth = neededHeight / aspect;
  float width = fullHeightWidth;
  float height = neededHeight;
  if (fullHeightWidth > neededWidth) {
    width = neededWidth;
    height = aspect * neededWidth;
  }
  rectTransform->SetSizeWithCurrentAnchors(engine::Axis::Horizontal, width);
  rectTransform->SetSizeWithCurrentAnchors(engine::Axis::Vertical, height);

  parent = rectTransform->ParentRect();
  if (!parent) throw std::runtime_error("ImageAutoFit needs a parent layout rectangle above '" + Object().Path() + "'");
  parent->SetSizeDelta(rectTransform->SizeDelta() - engine::Vec2{3, 3});
  // The member is reused to climb one level, so after a complete run it points at the grandparent.
  parent = parent->ParentRect();
  if (!parent) throw std::runtime_error("ImageAutoFit needs a grandparent layout rectangle above '" + Object().Path() + "'");
  parent->SetSizeDelta(rectTransform->SizeDelta());
}

void ImageAutoFit::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("neededWidth", neededWidth);
  visitor.Field("neededHeight", neededHeight);
  visitor.Method("SetAutoSize");
}

bool ImageAutoFit::InvokeMethod(std::string_view method) {
  if (method != "SetAutoSize") return false;
  SetAutoSize();
  return true;
}

}  // namespace app
