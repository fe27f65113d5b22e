#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace engine {
namespace {
float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

float HorizontalOrVerticalLayoutGroup::ChildSize(const SceneObject& child, int axis, bool preferred) const {
  bool controlled = axis == 0 ? childControlWidth : childControlHeight;
  if (controlled) {
    return preferred ? PreferredSizeOf(child, static_cast<Axis>(axis)) : MinSizeOf(child, static_cast<Axis>(axis));
  }
  return Get(child.GetComponent<RectTransform>()->Size(), axis);
}

float HorizontalOrVerticalLayoutGroup::Measure(int axis, bool preferred) const {
  int main = vertical ? 1 : 0;
  float total = 0;
  int count = 0;
  for (const auto& child : Object().Children()) {
    if (IgnoredByLayout(*child)) continue;
    float size = ChildSize(*child, axis, preferred);
    total = axis == main ? total + size : std::max(total, size);
    ++count;
  }
  if (axis == main && count > 1) total += spacing * static_cast<float>(count - 1);
  return total + static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(Axis axis) const { return Measure(static_cast<int>(axis), true); }

float HorizontalOrVerticalLayoutGroup::MinSize(Axis axis) const { return Measure(static_cast<int>(axis), false); }

void HorizontalOrVerticalLayoutGroup::ArrangeChildren() {
  RectTransform* own = GetRectTransform();
  if (!own) return;
  std::vector<RectTransform*> children;
  for (const auto& child : Object().Children()) {
    if (!IgnoredByLayout(*child)) children.push_back(child->GetComponent<RectTransform>());
  }
  if (children.empty()) return;
  const int main = vertical ? 1 : 0;
  const Vec2 ownSize = own->Size();
  const float alignment[2] = {HorizontalFraction(childAlignment), 1 - VerticalFraction(childAlignment)};
  const float leading[2] = {static_cast<float>(padding.left), static_cast<float>(padding.top)};
  const float inner[2] = {ownSize.x - static_cast<float>(padding.Horizontal()),
                          ownSize.y - static_cast<float>(padding.Vertical())};
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  const std::size_t n = children.size();

  // sizes[i][axis], offsets[i][axis] from the group's top-left inner corner (y downwards).
  std::vector<std::array<float, 2>> sizes(n), offsets(n);
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == main) {
      float total = spacing * static_cast<float>(n - 1);
      for (std::size_t i = 0; i < n; ++i) {
        sizes[i][axis] = ChildSize(children[i]->Object(), axis, true);
        total += sizes[i][axis];
      }
      if (control[axis] && total > inner[axis]) {
        // Too little room: controlled children give up size towards their minimum, each in
        // proportion to what it can give, so a caption that can shrink does before anything spills.
        float minTotal = spacing * static_cast<float>(n - 1);
        std::vector<float> least(n);
        for (std::size_t i = 0; i < n; ++i) {
          least[i] = std::min(sizes[i][axis], ChildSize(children[i]->Object(), axis, false));
          minTotal += least[i];
        }
        float t = total > minTotal ? std::clamp((inner[axis] - minTotal) / (total - minTotal), 0.0f, 1.0f) : 1.0f;
        total = spacing * static_cast<float>(n - 1);
        for (std::size_t i = 0; i < n; ++i) {
          sizes[i][axis] = least[i] + (sizes[i][axis] - least[i]) * t;
          total += sizes[i][axis];
        }
      }
      float free = std::max(0.0f, inner[axis] - total);
      float extra = expand[axis] ? free / static_cast<float>(n) : 0;
      float cursor = expand[axis] ? 0 : (inner[axis] - total) * alignment[axis];
      for (std::size_t i = 0; i < n; ++i) {
        float cell = sizes[i][axis] + extra;
        if (control[axis]) {
          sizes[i][axis] = cell;
          offsets[i][axis] = cursor;
        } else {
          offsets[i][axis] = cursor + (cell - sizes[i][axis]) * alignment[axis];
        }
        cursor += cell + spacing;
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        float size = ChildSize(children[i]->Object(), axis, true);
        if (control[axis] && expand[axis]) size = std::max(size, inner[axis]);
        sizes[i][axis] = size;
        offsets[i][axis] = (inner[axis] - size) * alignment[axis];
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    RectTransform& child = *children[i];
    Vec2 pivot = child.Pivot();
    Vec2 size{sizes[i][0], sizes[i][1]};
    child.SetAnchors({0, 1}, {0, 1});
    child.SetSizeDelta(size);
    child.SetAnchoredPosition({leading[0] + offsets[i][0] + pivot.x * size.x,
                               -(leading[1] + offsets[i][1]) - (1 - pivot.y) * size.y});
  }
}

void HorizontalOrVerticalLayoutGroup::VisitFields(FieldVisitor& visitor) {
  visitor.Field("paddingLeft", padding.left);
  visitor.Field("paddingRight", padding.right);
  visitor.Field("paddingTop", padding.top);
  visitor.Field("paddingBottom", padding.bottom);
  visitor.Field("spacing", spacing);
  visitor.Field("childAlignment", childAlignment, TextAnchorNames);
  visitor.Field("childControlWidth", childControlWidth);
  visitor.Field("childControlHeight", childControlHeight);
  visitor.Field("childForceExpandWidth", childForceExpandWidth);
  visitor.Field("childForceExpandHeight", childForceExpandHeight);
}

}  // namespace engine
