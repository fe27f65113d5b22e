#pragma once
// Scroll-view helpers: the bounds of one element in another's space, a scroll distance as a
// fraction of the scrollable range, and scrolling an element to the view's centre. Main loop only
// (they share one scratch array).
#include <array>

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace app {

// An axis-aligned box by centre and size.
struct Bounds {
  engine::Vec3 center;
  engine::Vec3 size;
  engine::Vec3 Min() const { return center - size * 0.5f; }
  engine::Vec3 Max() const { return center + size * 0.5f; }
  static Bounds FromMinMax(engine::Vec3 min, engine::Vec3 max) { return {(min + max) * 0.5f, max - min}; }
};

class UIExtensions {
 public:
  static std::array<engine::Vec3, 4> corners;

  // Empty box for a null source.
  static Bounds TransformBoundsTo(const engine::RectTransform* source, const engine::RectTransform& target);
  static float NormalizeScrollDistance(const engine::ScrollRect& scrollRect, int axis, float distance);
  // axis 1 = vertical (default), anything else horizontal. Immediate, clamped to 0..1.
  static void ScrollToCenter(engine::ScrollRect& scrollRect, const engine::RectTransform& target, int axis = 1);
};

}  // namespace app
