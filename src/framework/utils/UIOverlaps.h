#pragma once
// Overlap tests between two layout rectangles in world space. Touching edges do not overlap.
#include "engine/ui/RectTransform.h"

namespace app {

class UIOverlaps {
 public:
  static bool Overlaps(const engine::RectTransform& rectTransform1, const engine::RectTransform& rectTransform2);
  // True when rectTransform1 lies strictly inside rectTransform2 (no edge on or beyond its edges).
  static bool OverlapsFully(const engine::RectTransform& rectTransform1, const engine::RectTransform& rectTransform2);

  // The rectangle from the first and third world corners.
  static engine::Rect WorldRectOf(const engine::RectTransform& rectTransform);
  static bool StrictlyOverlap(const engine::Rect& a, const engine::Rect& b);
};

}  // namespace app
