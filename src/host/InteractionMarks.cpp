#include "host/InteractionMarks.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// Half the width of the ellipse inscribed in `area` across the pixel row starting at `y`, measured
// at the row's middle; negative outside it.
float HalfWidthAt(const engine::OverlayRect& area, float y) {
  float rx = area.width / 2, ry = area.height / 2;
  if (rx <= 0 || ry <= 0) return -1;
  float dy = (y + 0.5f - (area.y + ry)) / ry;
  if (dy <= -1 || dy >= 1) return -1;
  return rx * std::sqrt(1 - dy * dy);
}

engine::OverlayRect Grown(const engine::OverlayRect& area, float by) {
  return {area.x - by, area.y - by, area.width + 2 * by, area.height + 2 * by};
}

// Every whole pixel row of `outer` minus `inner` (both ellipses inscribed in their rectangles,
// `inner` inside `outer`; an empty `inner` fills the whole ellipse), as one or two spans a row.
void FillEllipseBand(OverlayPainter& painter, const engine::OverlayRect& outer, const engine::OverlayRect* inner,
                     engine::Color color) {
  float centre = outer.x + outer.width / 2;
  for (float y = std::floor(outer.y); y < outer.y + outer.height; ++y) {
    float out = HalfWidthAt(outer, y);
    if (out <= 0) continue;
    float in = inner ? HalfWidthAt(*inner, y) : -1;
    if (in <= 0) {
      painter.FillRect({std::round(centre - out), y, std::round(centre + out) - std::round(centre - out), 1}, color);
      continue;
    }
    float leftOut = std::round(centre - out), leftIn = std::round(centre - in);
    float rightIn = std::round(centre + in), rightOut = std::round(centre + out);
    if (leftIn > leftOut) painter.FillRect({leftOut, y, leftIn - leftOut, 1}, color);
    if (rightOut > rightIn) painter.FillRect({rightIn, y, rightOut - rightIn, 1}, color);
  }
}

}  // namespace

void InteractionMarks::DrawHover(OverlayPainter& painter, const engine::OverlayRect& area, bool round) {
  if (area.width <= 0 || area.height <= 0) return;
  if (round) {
    FillEllipseBand(painter, area, nullptr, Hover);
  } else {
    painter.FillRect(area, Hover);
  }
}

void InteractionMarks::DrawFocusRing(OverlayPainter& painter, const engine::OverlayRect& area, bool round, float band) {
  if (area.width <= 0 || area.height <= 0) return;
  band = std::max(1.0f, std::round(band));
  engine::OverlayRect inner = Grown(area, band), outer = Grown(area, 2 * band);
  if (round) {
    FillEllipseBand(painter, inner, &area, RingInner);
    FillEllipseBand(painter, outer, &inner, RingOuter);
  } else {
    painter.FrameRect(inner, RingInner, band);
    painter.FrameRect(outer, RingOuter, band);
  }
}

}  // namespace host
