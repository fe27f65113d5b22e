/*
 * Answers what size an object wants along an axis and whether layout should skip it. Both size
 * queries go through SizeOf, which differs only in the getters it is given.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/SceneObject.h"

namespace engine {
namespace {
// A value set on an enabled LayoutElement wins outright, even when smaller: 50 beats a label
// asking for 80. Zero counts as set; a negative value falls through to the largest answer of the
// enabled components.
template <class Pick>
float SizeOf(const SceneObject& object, Axis axis, Pick pick, float (LayoutElement::*width)() const,
             float (LayoutElement::*height)() const) {
  auto* rect = object.GetComponent<RectTransform>();
  if (!rect) return 0;
  const UiParts& parts = rect->Parts();
  if (LayoutElement* element = parts.element; element && element->Enabled()) {
    float set = axis == Axis::Horizontal ? (element->*width)() : (element->*height)();
    if (set >= 0) return set;
  }
  float size = 0;
  for (ILayoutElement* layout : parts.layoutElements) {
    // The interface has no Enabled, so this casts across to Component; each listed element must
    // therefore also be a Component.
    if (dynamic_cast<const Component*>(layout)->Enabled()) size = std::max(size, pick(*layout));
  }
  return size;
}
}  // namespace

void LayoutElement::VisitFields(FieldVisitor& visitor) {
  visitor.Field("ignoreLayout", ignoreLayout);
  visitor.Field("minWidth", minWidth);
  visitor.Field("minHeight", minHeight);
  visitor.Field("preferredWidth", preferredWidth);
  visitor.Field("preferredHeight", preferredHeight);
}

float PreferredSizeOf(const SceneObject& object, Axis axis) {
  return SizeOf(
      object, axis, [axis](const ILayoutElement& e) { return e.PreferredSize(axis); },
      &LayoutElement::PreferredWidth, &LayoutElement::PreferredHeight);
}

float MinSizeOf(const SceneObject& object, Axis axis) {
  return SizeOf(
      object, axis, [axis](const ILayoutElement& e) { return e.MinSize(axis); }, &LayoutElement::MinWidth,
      &LayoutElement::MinHeight);
}

// Objects without a RectTransform are skipped too, while a disabled LayoutElement's ignoreLayout
// has no effect.
bool IgnoredByLayout(const SceneObject& object) {
  if (!object.ActiveSelf()) return true;
  auto* rect = object.GetComponent<RectTransform>();
  if (!rect) return true;
  LayoutElement* element = rect->Parts().element;
  return element && element->Enabled() && element->IgnoreLayout();
}

}  // namespace engine
