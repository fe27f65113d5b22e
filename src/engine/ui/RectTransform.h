#pragma once
// A layout rectangle: the 2D placement of a UI element relative to its parent's rectangle.
// Canvas space is in reference pixels, origin bottom-left, y up; there is no rotation or scale,
// so world space is canvas space. The local space of a rectangle has its origin at the pivot.
#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class ContentSizeFitter;
class Graphic;
class HorizontalOrVerticalLayoutGroup;
class ILayoutElement;
class LayoutElement;
class RectMask;

// The UI components of one object, looked up once and refreshed when its components change
// (layout passes and raycasts walk every element each frame).
struct UiParts {
  ContentSizeFitter* fitter = nullptr;
  HorizontalOrVerticalLayoutGroup* group = nullptr;
  RectMask* mask = nullptr;
  LayoutElement* element = nullptr;
  std::vector<Graphic*> graphics;
  std::vector<ILayoutElement*> layoutElements;
};

class RectTransform final : public Component {
 public:
  Vec2 AnchorMin() const { return anchorMin; }
  Vec2 AnchorMax() const { return anchorMax; }
  Vec2 Pivot() const { return pivot; }
  Vec2 AnchoredPosition() const { return anchoredPosition; }
  Vec2 SizeDelta() const { return sizeDelta; }
  void SetAnchorMin(Vec2 value) { anchorMin = value; }
  void SetAnchorMax(Vec2 value) { anchorMax = value; }
  void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }
  void SetPivot(Vec2 value) { pivot = value; }
  void SetAnchoredPosition(Vec2 value) { anchoredPosition = value; }
  void SetSizeDelta(Vec2 value) { sizeDelta = value; }
  // Offsets of the lower-left and upper-right corners from their anchors.
  Vec2 OffsetMin() const;
  Vec2 OffsetMax() const;
  void SetOffsetMin(Vec2 value);
  void SetOffsetMax(Vec2 value);

  // The parent's layout rectangle, or null (top of a UI tree).
  RectTransform* ParentRect() const;
  // The rectangle in local space (relative to the pivot).
  Rect LocalRect() const;
  Vec2 Size() const { return LocalRect().Size(); }
  // The rectangle in canvas space.
  Rect WorldRect() const;
  // The same, given the parent's world rectangle (tree walks pass it down).
  Rect WorldRectIn(const Rect& parentWorld) const;
  // Bottom-left, top-left, top-right, bottom-right; z is 0.
  std::array<Vec3, 4> GetWorldCorners() const;
  void GetWorldCorners(Vec3 (&corners)[4]) const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // World position of the pivot; setting it moves the element by changing its anchored position.
  Vec3 Position() const;
  void SetPosition(Vec3 world);

  // Makes the size along `axis` equal `size` without touching the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  const UiParts& Parts() const;

  void VisitFields(FieldVisitor& visitor) override;

 private:
  struct CacheKey {
    std::size_t count = static_cast<std::size_t>(-1);
    const void* front = nullptr;
    const void* back = nullptr;
    bool operator==(const CacheKey&) const = default;
  };
  static CacheKey KeyOf(const SceneObject& object);
  Rect ParentWorldRect() const;

  mutable UiParts parts;
  mutable CacheKey partsKey;
  mutable const SceneObject* cachedParent = nullptr;
  mutable CacheKey parentKey;
  mutable RectTransform* cachedParentRect = nullptr;

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
};

// A UI component: lives on an object with a layout rectangle (the loader adds one when missing).
class UiBehaviour : public Component {
 public:
  // The object's layout rectangle; null only when the object has none.
  RectTransform* GetRectTransform() const;
};

// A new child with a layout rectangle (anchors and pivot centred, size 100 x 100).
SceneObject& CreateUiObject(SceneObject& parent, std::string name, bool active = true);

}  // namespace engine
