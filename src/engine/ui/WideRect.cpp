/*
 * Switches an object between two rectangles as its canvas becomes wide or narrow. Apply runs on
 * enable and in each late update, and acts only when the canvas's state differs from `wide`. The
 * narrow rectangle is read from the object on going wide and written back later, so changes made
 * while narrow are kept.
 */
#include "engine/ui/WideRect.h"

#include "engine/Reflection.h"
#include "engine/SceneObject.h"

namespace engine {

void WideRect::VisitFields(FieldVisitor& visitor) {
  visitor.Field("aspect", aspect);
  visitor.Field("target", target);
  visitor.Field("parent", parent);
  visitor.Field("anchorMin", widePlace.anchorMin);
  visitor.Field("anchorMax", widePlace.anchorMax);
  visitor.Field("pivot", widePlace.pivot);
  visitor.Field("offsetMin", widePlace.offsetMin);
  visitor.Field("offsetMax", widePlace.offsetMax);
}

WideRect::Place WideRect::Read(const RectTransform& rect) {
  return {rect.AnchorMin(), rect.AnchorMax(), rect.Pivot(), rect.OffsetMin(), rect.OffsetMax()};
}

void WideRect::Write(RectTransform& rect, const Place& place) {
  rect.SetAnchors(place.anchorMin, place.anchorMax);
  rect.SetPivot(place.pivot);
  rect.SetOffsetMin(place.offsetMin);
  rect.SetOffsetMax(place.offsetMax);
}

void WideRect::OnEnable() { Apply(); }

void WideRect::OnLateUpdate() { Apply(); }

SceneObject& WideRect::Target() const { return target ? *target : Object(); }

void WideRect::Apply() {
  SceneObject& object = Target();
  RectTransform* rect = object.GetComponent<RectTransform>();
  // Once known, the narrow parent decides which canvas is asked, so moving under `parent` cannot
  // change the answer.
  SceneObject* home = narrowParent ? narrowParent : object.Parent();
  const Canvas* canvas = home ? home->GetComponentInParent<Canvas>() : nullptr;
  bool nowWide = canvas && canvas->IsWide(aspect);
  if (!rect || nowWide == wide) return;
  if (nowWide) {
    narrowPlace = Read(*rect);
    narrowParent = object.Parent();
    // Saved before the move, so the object can return to its old place among its siblings.
    narrowIndex = object.SiblingIndex();
    if (parent && parent != narrowParent) object.SetParent(*parent);
    Write(*rect, widePlace);
  } else {
    if (narrowParent && object.Parent() != narrowParent) object.SetParent(*narrowParent, narrowIndex);
    Write(*rect, narrowPlace);
  }
  wide = nowWide;
}

}  // namespace engine
