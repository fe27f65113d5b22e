/*
 * Computes rectangles on demand from anchors, pivot, anchored position and size delta, and stores
 * none, so a change to an ancestor shows at the next query. WorldRect climbs through ParentRect to
 * the top of the tree, where the parent rectangle is empty, and WorldRectIn then places each level
 * inside the one above. Corners, pivot position and point conversions build on that result.
 * Component lookups are cached, each under a key taken from an object's component list.
 */
#include "engine/ui/RectTransform.h"

#include "engine/SceneObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"

namespace engine {
namespace {
float& AxisOf(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

Vec2 RectTransform::OffsetMin() const { return anchoredPosition - Vec2::Scale(sizeDelta, pivot); }

Vec2 RectTransform::OffsetMax() const { return anchoredPosition + Vec2::Scale(sizeDelta, Vec2{1, 1} - pivot); }

void RectTransform::SetOffsetMin(Vec2 value) {
  // Moves the lower-left corner and keeps the upper-right one. With pivot 0.5, position 0 and size
  // 100 the offsets are -50 and 50; setting -30 gives size 80 and position 10, so OffsetMax stays
  // 50.
  Vec2 offset = value - OffsetMin();
  sizeDelta -= offset;
  anchoredPosition += Vec2::Scale(offset, Vec2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(Vec2 value) {
  Vec2 offset = value - OffsetMax();
  sizeDelta += offset;
  anchoredPosition += Vec2::Scale(offset, pivot);
}

RectTransform::CacheKey RectTransform::KeyOf(const SceneObject& object) {
  const auto& components = object.Components();
  // Count 0 differs from the -1 of a default key, so even an object without components misses a
  // fresh cache once.
  if (components.empty()) return {0, nullptr, nullptr};
  return {components.size(), components.front().get(), components.back().get()};
}

RectTransform* RectTransform::ParentRect() const {
  SceneObject* parent = Object().Parent();
  if (!parent) return nullptr;
  CacheKey key = KeyOf(*parent);
  if (parent != cachedParent || !(key == parentKey)) {
    cachedParent = parent;
    parentKey = key;
    cachedParentRect = parent->GetComponent<RectTransform>();
  }
  return cachedParentRect;
}

const UiParts& RectTransform::Parts() const {
  CacheKey key = KeyOf(Object());
  if (key == partsKey) return parts;
  partsKey = key;
  // The casts are independent, so one component can fill several slots. The single pointers keep
  // the first match in component order.
  parts = {};
  for (const auto& component : Object().Components()) {
    Component* c = component.get();
    if (auto* graphic = dynamic_cast<Graphic*>(c)) parts.graphics.push_back(graphic);
    if (auto* layout = dynamic_cast<ILayoutElement*>(c)) parts.layoutElements.push_back(layout);
    if (!parts.fitter) parts.fitter = dynamic_cast<ContentSizeFitter*>(c);
    if (!parts.group) parts.group = dynamic_cast<HorizontalOrVerticalLayoutGroup*>(c);
    if (!parts.mask) parts.mask = dynamic_cast<RectMask*>(c);
    if (!parts.element) parts.element = dynamic_cast<LayoutElement*>(c);
  }
  return parts;
}

Rect RectTransform::ParentWorldRect() const {
  if (RectTransform* parent = ParentRect()) return parent->WorldRect();
  return {};
}

Rect RectTransform::LocalRect() const {
  Vec2 parentSize = ParentWorldRect().Size();
  Vec2 size = Vec2::Scale(anchorMax - anchorMin, parentSize) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::WorldRect() const { return WorldRectIn(ParentWorldRect()); }

Rect RectTransform::WorldRectIn(const Rect& parent) const {
  Vec2 parentMin{parent.x, parent.y};
  Vec2 size = Vec2::Scale(anchorMax - anchorMin, parent.Size()) + sizeDelta;
  // The pivot's reference point divides the span between the anchors in the pivot's proportion. In
  // a parent at x 0 and 400 wide, anchors 0 and 1 with pivot 0.5 give 200; an anchored position of
  // 10 puts the pivot at 210. A size delta of -20 makes the width 380, so the left edge is at 20.
  Vec2 anchorRef{Lerp(anchorMin.x, anchorMax.x, pivot.x), Lerp(anchorMin.y, anchorMax.y, pivot.y)};
  Vec2 pivotWorld = parentMin + Vec2::Scale(anchorRef, parent.Size()) + anchoredPosition;
  return {pivotWorld.x - pivot.x * size.x, pivotWorld.y - pivot.y * size.y, size.x, size.y};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  Rect r = WorldRect();
  return {Vec3{r.xMin(), r.yMin(), 0}, Vec3{r.xMin(), r.yMax(), 0}, Vec3{r.xMax(), r.yMax(), 0},
          Vec3{r.xMax(), r.yMin(), 0}};
}

void RectTransform::GetWorldCorners(Vec3 (&corners)[4]) const {
  std::array<Vec3, 4> found = GetWorldCorners();
  for (int i = 0; i < 4; ++i) corners[i] = found[i];
}

Vec3 RectTransform::Position() const {
  Rect r = WorldRect();
  return {r.x + pivot.x * r.width, r.y + pivot.y * r.height, 0};
}

void RectTransform::SetPosition(Vec3 world) {
  Vec3 now = Position();
  anchoredPosition += Vec2{world.x - now.x, world.y - now.y};
}

Vec3 RectTransform::TransformPoint(Vec3 local) const { return Position() + local; }

Vec3 RectTransform::InverseTransformPoint(Vec3 world) const {
  Vec3 origin = Position();
  return {world.x - origin.x, world.y - origin.y, world.z};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int a = static_cast<int>(axis);
  Vec2 parentSize = ParentWorldRect().Size();
  // Solves the size formula for the size delta: 300 wanted in a parent 400 wide with anchors 0 and
  // 1 gives -100. The pivot stays in place, so the edges move around it.
  AxisOf(sizeDelta, a) = size - (a == 0 ? parentSize.x * (anchorMax.x - anchorMin.x) : parentSize.y * (anchorMax.y - anchorMin.y));
}

void RectTransform::VisitFields(FieldVisitor& visitor) {
  visitor.Field("anchorMin", anchorMin);
  visitor.Field("anchorMax", anchorMax);
  visitor.Field("pivot", pivot);
  visitor.Field("anchoredPosition", anchoredPosition);
  visitor.Field("sizeDelta", sizeDelta);
}

RectTransform* UiBehaviour::GetRectTransform() const { return Object().GetComponent<RectTransform>(); }

SceneObject& CreateUiObject(SceneObject& parent, std::string name, bool active) {
  SceneObject& child = parent.CreateChild(std::move(name), active);
  child.AddComponent<RectTransform>();
  return child;
}

}  // namespace engine
