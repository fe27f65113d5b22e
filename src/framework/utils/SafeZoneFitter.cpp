/*
 * Divides the safe area's edges by the screen size, and throws when the object has no layout
 * rectangle.
 */
#include "framework/utils/SafeZoneFitter.h"

#include <stdexcept>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace app {

void SafeZoneFitter::OnCreate() {
  auto* rect = Object().GetComponent<engine::RectTransform>();
  if (!rect) throw std::runtime_error("SafeZoneFitter needs a layout rectangle on '" + Object().Path() + "'");
  const engine::ScreenMetrics& screen = engine::Screen();
  const engine::Rect& safe = screen.safeArea;
  rect->SetAnchorMin({safe.x / screen.width, safe.y / screen.height});
  // Height 1800 from y 100 on a 2000-high screen gives vertical anchors 0.05 and 0.95.
  rect->SetAnchorMax({(safe.x + safe.width) / screen.width, (safe.y + safe.height) / screen.height});
}

}  // namespace app
