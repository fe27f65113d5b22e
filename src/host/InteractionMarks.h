#pragma once
// The marks drawn over the UI tree for the pointer and the keyboard: a faint hover highlight and
// the focus ring, each following the element's shape (a round element gets a round mark). The
// ring has two bands, so that it stands out on any button and any background: a dark inner band
// against the element (the green buttons included) and a green outer band against what lies
// around it; each contrasts at least 3:1 with what it touches.
#include "engine/Math.h"
#include "host/OverlayLayers.h"

namespace host {

struct InteractionMarks {
  static constexpr engine::Color Hover{1, 1, 1, 0.08f};
  static constexpr engine::Color RingInner{0.043f, 0.122f, 0.078f, 1};  // #0B1F14, the text on green buttons
  static constexpr engine::Color RingOuter{0.24f, 0.86f, 0.52f, 1};     // the accent green

  // `area` in window pixels; `band` the width of each ring band.
  static void DrawHover(OverlayPainter& painter, const engine::OverlayRect& area, bool round);
  static void DrawFocusRing(OverlayPainter& painter, const engine::OverlayRect& area, bool round, float band);
};

}  // namespace host
