/*
 * Resizes an element along each axis whose mode asks for it, using the measured minimum or
 * preferred size.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/SceneObject.h"

namespace engine {

void ContentSizeFitter::Fit() {
  // Width goes first, so the height is measured with the new width already set.
  FitAlong(Axis::Horizontal);
  FitAlong(Axis::Vertical);
}

void ContentSizeFitter::FitAlong(Axis axis) {
  RectTransform* rect = GetRectTransform();
  if (!rect) return;
  FitMode mode = axis == Axis::Horizontal ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return;
  float size = mode == FitMode::PreferredSize ? PreferredSizeOf(Object(), axis) : MinSizeOf(Object(), axis);
  rect->SetSizeWithCurrentAnchors(axis, size);
}

void ContentSizeFitter::VisitFields(FieldVisitor& visitor) {
  // The names stand in the order of FitMode's enumerators.
  visitor.Field("horizontalFit", horizontalFit, {"Unconstrained", "MinSize", "PreferredSize"});
  visitor.Field("verticalFit", verticalFit, {"Unconstrained", "MinSize", "PreferredSize"});
}

}  // namespace engine
