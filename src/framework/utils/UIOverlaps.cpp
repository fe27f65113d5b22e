/*
 * Both tests reduce the elements to world rectangles and rest on StrictlyOverlap, whose strict
 * comparisons exclude shared edges. OverlapsFully gets containment from it by testing the edges as
 * well as the area.
 */
#include "framework/utils/UIOverlaps.h"

namespace app {

engine::Rect UIOverlaps::WorldRectOf(const engine::RectTransform& rectTransform) {
  auto corners = rectTransform.GetWorldCorners();
  return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

bool UIOverlaps::StrictlyOverlap(const engine::Rect& a, const engine::Rect& b) {
  return b.xMax() > a.xMin() && b.xMin() < a.xMax() && b.yMax() > a.yMin() && b.yMin() < a.yMax();
}

bool UIOverlaps::Overlaps(const engine::RectTransform& rectTransform1, const engine::RectTransform& rectTransform2) {
  return StrictlyOverlap(WorldRectOf(rectTransform1), WorldRectOf(rectTransform2));
}

bool UIOverlaps::OverlapsFully(const engine::RectTransform& rectTransform1, const engine::RectTransform& rectTransform2) {
  engine::Rect r1 = WorldRectOf(rectTransform1);
  engine::Rect r2 = WorldRectOf(rectTransform2);
  float x0 = r1.xMin(), y0 = r1.yMin(), x2 = r1.xMax(), y2 = r1.yMax();
  // The edges are rectangles of zero thickness, so each must lie strictly within r2's span. With
  // r1 from x 0 to 10 and r2 from 0 to 20 the areas overlap, but the left edge fails because 0 < 0
  // is false.
  const engine::Rect parts[] = {
      r1,
      {x0, y0, x2 - x0, 0},  // bottom edge
      {x0, y0, 0, y2 - y0},  // left edge
      {x0, y2, x2 - x0, 0},  // top edge
      {x2, y0, 0, y2 - y0},  // right edge
  };
  for (const engine::Rect& part : parts) {
    if (!StrictlyOverlap(part, r2)) return false;
  }
  return true;
}

}  // namespace app
