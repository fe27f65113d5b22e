#pragma once
// What the host tells the UI about the window: its size in pixels and the safe area (the part not
// covered by notches or rounded corners, origin bottom-left). Main thread only.
#include "engine/Math.h"

namespace engine {

struct ScreenMetrics {
  float width = 1080;
  float height = 1920;
  Rect safeArea{0, 0, 1080, 1920};
};

// The metrics of this run's window; the host updates them on every resize.
ScreenMetrics& Screen();

}  // namespace engine
