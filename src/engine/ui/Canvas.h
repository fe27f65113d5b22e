#pragma once
// The top of a UI tree. It scales the reference resolution (portrait 1080 x 1920) to the window:
// scaleFactor = min(window width / reference width, window height / reference height), so the whole
// reference area stays visible and the longer side of a differently shaped window gets more canvas.
// The canvas rectangle then spans (0, 0, window width / scale, window height / scale). Canvas space
// has its origin bottom-left, y up; window pixels have theirs top-left, y down.
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {

class Canvas : public UiBehaviour {
 public:
  Vec2 ReferenceResolution() const { return referenceResolution; }
  void SetReferenceResolution(Vec2 value) { referenceResolution = value; }
  // Canvases draw and take input in ascending order; equal orders keep tree order.
  int SortingOrder() const { return sortingOrder; }
  void SetSortingOrder(int value) { sortingOrder = value; }

  // Window pixels per canvas unit.
  float ScaleFactor() const { return scaleFactor; }
  // Canvas size in reference pixels.
  Vec2 CanvasSize() const;
  // Whether the canvas (the window) is wider than `aspect` times its height: the point where
  // screens lay out for a wide window (ModListRecycler's grid, WideRect).
  bool IsWide(float aspect = DefaultWideAspect) const;
  static constexpr float DefaultWideAspect = 1.2f;
  // A canvas inside another canvas is an ordinary element of the outer one.
  bool IsRootCanvas() const;

  Vec2 ScreenToCanvas(Vec2 windowPixels) const;
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;
  engine::Rect CanvasToScreen(const engine::Rect& canvasRect) const;

  // Takes the window size from the screen metrics and resizes the canvas rectangle.
  void UpdateFromScreen(const ScreenMetrics& screen);

  // Every enabled canvas of the run, in no particular order (the UI system sorts them).
  static const std::vector<Canvas*>& EnabledCanvases();

  void VisitFields(FieldVisitor& visitor) override;

 // The screen height in pixels the canvas maps to (its y axis points the other way).
  float ScreenHeight() const { return screenHeight; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec2 referenceResolution{1080, 1920};
  int sortingOrder = 0;
  float scaleFactor = 1;
  float screenHeight = 1920;
};

}  // namespace engine
