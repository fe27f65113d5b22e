#include "engine/ui/LayoutElement.h"

#include "engine/SceneObject.h"

namespace engine {
namespace {
template <class Pick>
float SizeOf(const SceneObject& object, Axis axis, Pick pick, float (LayoutElement::*width)() const,
             float (LayoutElement::*height)() const) {
  if (auto* element = object.GetComponent<LayoutElement>(); element && element->Enabled()) {
    float set = axis == Axis::Horizontal ? (element->*width)() : (element->*height)();
    if (set >= 0) return set;
  }
  float size = 0;
  for (const auto& component : object.Components()) {
    if (!component->Enabled()) continue;
    if (auto* layout = dynamic_cast<const ILayoutElement*>(component.get())) size = std::max(size, pick(*layout));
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

bool IgnoredByLayout(const SceneObject& object) {
  if (!object.ActiveSelf() || !object.GetComponent<RectTransform>()) return true;
  auto* element = object.GetComponent<LayoutElement>();
  return element && element->Enabled() && element->IgnoreLayout();
}

}  // namespace engine
