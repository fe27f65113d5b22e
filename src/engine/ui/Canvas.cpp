/*
 * Fits a root canvas to the screen and converts between window pixels, whose y grows downwards,
 * and canvas units, whose y grows upwards. The conversions rely on the scale and screen height
 * stored by UpdateFromScreen, so it has to run again when the screen metrics change. OnCreate runs
 * it once; on a nested canvas it returns without touching anything. OnEnable and OnDisable keep
 * the shared list of enabled canvases.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace engine {

ScreenMetrics& Screen() {
  static ScreenMetrics metrics;
  return metrics;
}

Vec2 Canvas::CanvasSize() const {
  RectTransform* rect = GetRectTransform();
  return rect ? rect->Size() : Vec2{};
}

bool Canvas::IsWide(float aspect) const {
  Vec2 size = CanvasSize();
  return size.y > 0 && size.x > aspect * size.y;
}

bool Canvas::IsRootCanvas() const {
  // The search starts at the parent because from its own object it would find this canvas.
  SceneObject* parent = Object().Parent();
  return !parent || parent->GetComponentInParent<Canvas>() == nullptr;
}

Vec2 Canvas::ScreenToCanvas(Vec2 windowPixels) const {
  return {windowPixels.x / scaleFactor, (screenHeight - windowPixels.y) / scaleFactor};
}

Vec2 Canvas::CanvasToScreen(Vec2 canvasPoint) const {
  return {canvasPoint.x * scaleFactor, screenHeight - canvasPoint.y * scaleFactor};
}

engine::Rect Canvas::CanvasToScreen(const engine::Rect& canvasRect) const {
  // The top edge becomes the window y: at scale 2 and screen height 1000, a rect with y 100 and
  // height 50 lands at y 700 with height 100.
  return {canvasRect.x * scaleFactor, screenHeight - canvasRect.yMax() * scaleFactor, canvasRect.width * scaleFactor,
          canvasRect.height * scaleFactor};
}

void Canvas::UpdateFromScreen(const ScreenMetrics& screen) {
  if (!IsRootCanvas()) return;
  float scale = 1;
  if (referenceResolution.x > 0 && referenceResolution.y > 0 && screen.width > 0 && screen.height > 0) {
    // The smaller ratio keeps the whole reference area visible: a 1920x1080 screen with reference
    // 1280x800 gives min(1.5, 1.35) = 1.35, hence a canvas of about 1422x800.
    scale = std::min(screen.width / referenceResolution.x, screen.height / referenceResolution.y);
  }
  scaleFactor = scale;
  screenHeight = screen.height;
  RectTransform* rect = GetRectTransform();
  if (!rect) rect = &Object().AddComponent<RectTransform>();
  rect->SetAnchors({0, 0}, {0, 0});
  rect->SetPivot({0, 0});
  rect->SetAnchoredPosition({0, 0});
  rect->SetSizeDelta({screen.width / scale, screen.height / scale});
}

namespace {
std::vector<Canvas*>& Registered() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
}  // namespace

const std::vector<Canvas*>& Canvas::EnabledCanvases() { return Registered(); }

void Canvas::OnCreate() { UpdateFromScreen(Screen()); }

void Canvas::OnEnable() { Registered().push_back(this); }

void Canvas::OnDisable() { std::erase(Registered(), this); }

void Canvas::VisitFields(FieldVisitor& visitor) {
  visitor.Field("referenceResolution", referenceResolution);
  visitor.Field("sortingOrder", sortingOrder);
}

}  // namespace engine
