#include "engine/ui/ContentSizeFitter.h"

#include "engine/SceneObject.h"

namespace engine {

void ContentSizeFitter::Fit() {
  RectTransform* rect = GetRectTransform();
  if (!rect) return;
  const FitMode modes[2] = {horizontalFit, verticalFit};
  for (int axis = 0; axis < 2; ++axis) {
    if (modes[axis] == FitMode::Unconstrained) continue;
    Axis a = static_cast<Axis>(axis);
    float size = modes[axis] == FitMode::PreferredSize ? PreferredSizeOf(Object(), a) : MinSizeOf(Object(), a);
    rect->SetSizeWithCurrentAnchors(a, size);
  }
}

void ContentSizeFitter::VisitFields(FieldVisitor& visitor) {
  visitor.Field("horizontalFit", horizontalFit, {"Unconstrained", "MinSize", "PreferredSize"});
  visitor.Field("verticalFit", verticalFit, {"Unconstrained", "MinSize", "PreferredSize"});
}

}  // namespace engine
