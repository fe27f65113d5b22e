/*
 * All measuring happens in the local space of the view, which is the viewport or, without one, the
 * scroll rect's own rectangle. TransformBoundsTo brings an element's corners into that space, and
 * NormalizeScrollDistance compares content and view sizes to turn a distance into a fraction.
 * ScrollToCenter subtracts that fraction from the current scroll position.
 */
#include "framework/utils/UIExtensions.h"

#include <limits>

namespace app {
namespace {
float AxisOf(engine::Vec3 v, int axis) { return axis == 0 ? v.x : v.y; }

const engine::RectTransform* ViewOf(const engine::ScrollRect& scrollRect) {
  return scrollRect.Viewport() ? scrollRect.Viewport() : scrollRect.GetRectTransform();
}
}  // namespace

std::array<engine::Vec3, 4> UIExtensions::corners{};

Bounds UIExtensions::TransformBoundsTo(const engine::RectTransform* source, const engine::RectTransform& target) {
  if (!source) return {};
  corners = source->GetWorldCorners();
  constexpr float largest = std::numeric_limits<float>::max();
  // The limits start inverted so that the first corner replaces both of them.
  engine::Vec3 min{largest, largest, largest};
  engine::Vec3 max{-largest, -largest, -largest};
  for (const engine::Vec3& corner : corners) {
    engine::Vec3 local = target.InverseTransformPoint(corner);
    min = {std::min(min.x, local.x), std::min(min.y, local.y), std::min(min.z, local.z)};
    max = {std::max(max.x, local.x), std::max(max.y, local.y), std::max(max.z, local.z)};
  }
  return Bounds::FromMinMax(min, max);
}

float UIExtensions::NormalizeScrollDistance(const engine::ScrollRect& scrollRect, int axis, float distance) {
  const engine::RectTransform* view = ViewOf(scrollRect);
  if (!view) return 0;
  engine::Rect viewRect = view->LocalRect();
  Bounds viewBox{{viewRect.Center().x, viewRect.Center().y, 0}, {viewRect.width, viewRect.height, 0}};
  Bounds contentBox = scrollRect.Content() ? TransformBoundsTo(scrollRect.Content(), *view) : Bounds{};
  // Content 1500 high in a view 500 high leaves a range of 1000, so a distance of 250 becomes
  // 0.25. Content smaller than the view makes the range negative and flips the sign of the result.
  float range = AxisOf(contentBox.size, axis) - AxisOf(viewBox.size, axis);
  // Content exactly as large as the view cannot scroll: any distance is no move at all.
  if (range == 0) return 0;
  return distance / range;
}

void UIExtensions::ScrollToCenter(engine::ScrollRect& scrollRect, const engine::RectTransform& target, int axis) {
  const engine::RectTransform* view = ViewOf(scrollRect);
  if (!view) return;
  engine::Rect viewRect = view->LocalRect();
  Bounds targetBox = TransformBoundsTo(&target, *view);
  if (axis == 1) {
    // A target centred 200 below the view's centre gives offset 200; with a range of 1000 a
    // position of 0.5 becomes 0.3.
    float offset = viewRect.Center().y - targetBox.center.y;
    float position = scrollRect.VerticalNormalizedPosition() - NormalizeScrollDistance(scrollRect, 1, offset);
    scrollRect.SetVerticalNormalizedPosition(engine::Clamp01(position));
  } else {
    float offset = viewRect.Center().x - targetBox.center.x;
    float position = scrollRect.HorizontalNormalizedPosition() - NormalizeScrollDistance(scrollRect, 0, offset);
    scrollRect.SetHorizontalNormalizedPosition(engine::Clamp01(position));
  }
}

}  // namespace app
