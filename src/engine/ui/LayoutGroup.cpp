/*
 * Measures and places the children of an object as a row or a column. Callers either ask for
 * PreferredSize or MinSize, which both go through Measure, or arrange one axis at a time with
 * ArrangeAlong. ChildSize serves both paths, so measuring and arranging start from the same child
 * sizes. The vertical flag decides which axis is the main one, and children for which
 * IgnoredByLayout holds take no part.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace engine {
namespace {
float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

// A controlled child is asked for its preferred or minimum size; any other child gives its current
// rectangle size, whatever `preferred` says, so its minimum equals its preferred size.
float HorizontalOrVerticalLayoutGroup::ChildSize(const SceneObject& child, int axis, bool preferred) const {
  bool controlled = axis == 0 ? childControlWidth : childControlHeight;
  if (controlled) {
    return preferred ? PreferredSizeOf(child, static_cast<Axis>(axis)) : MinSizeOf(child, static_cast<Axis>(axis));
  }
  return Get(child.GetComponent<RectTransform>()->Size(), axis);
}

// Along the main axis sizes add up; across it the largest one counts. A row with children 30 and
// 50 wide, spacing 10 and padding 5 on each side measures 30 + 50 + 10 + 10 = 100. With no
// children only the padding is left.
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
  ArrangeAlong(Axis::Horizontal);
  ArrangeAlong(Axis::Vertical);
}

void HorizontalOrVerticalLayoutGroup::ArrangeAlong(Axis along) {
  RectTransform* own = GetRectTransform();
  if (!own) return;
  std::vector<RectTransform*> children;
  for (const auto& child : Object().Children()) {
    if (!IgnoredByLayout(*child)) children.push_back(child->GetComponent<RectTransform>());
  }
  if (children.empty()) return;
  const int axis = static_cast<int>(along);
  const int main = vertical ? 1 : 0;
  const float ownSize = Get(own->Size(), axis);
  // Offsets below run from the top downward, so the vertical fraction is reversed.
  const float alignment = axis == 0 ? HorizontalFraction(childAlignment) : 1 - VerticalFraction(childAlignment);
  const float leading = static_cast<float>(axis == 0 ? padding.left : padding.top);
  const float inner = ownSize - static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const std::size_t n = children.size();

  // Children hang from the group's top-left corner; one that did not yet keeps its size.
  for (RectTransform* child : children) {
    if (child->AnchorMin() == Vec2{0, 1} && child->AnchorMax() == Vec2{0, 1}) continue;
    Vec2 size = child->Size();
    child->SetAnchors({0, 1}, {0, 1});
    child->SetSizeDelta(size);
  }

  // sizes[i], offsets[i] from the group's leading inner edge (left, or top going down).
  std::vector<float> sizes(n), offsets(n);
  if (axis == main) {
    float total = spacing * static_cast<float>(n - 1);
    for (std::size_t i = 0; i < n; ++i) {
      sizes[i] = ChildSize(children[i]->Object(), axis, true);
      total += sizes[i];
    }
    if (control && total > inner) {
      // Too little room: controlled children give up size towards their minimum, each in
      // proportion to what it can give, so a caption that can shrink does before anything spills.
      float minTotal = spacing * static_cast<float>(n - 1);
      std::vector<float> least(n);
      for (std::size_t i = 0; i < n; ++i) {
        least[i] = std::min(sizes[i], ChildSize(children[i]->Object(), axis, false));
        minTotal += least[i];
      }
      // With inner 240, total 300 and minimum 200, t is 40 / 100 = 0.4, so each child keeps its
      // minimum plus 40 percent of what it could give. When nothing can shrink, t stays 1 and the
      // division by zero is avoided.
      float t = total > minTotal ? std::clamp((inner - minTotal) / (total - minTotal), 0.0f, 1.0f) : 1.0f;
      total = spacing * static_cast<float>(n - 1);
      for (std::size_t i = 0; i < n; ++i) {
        sizes[i] = least[i] + (sizes[i] - least[i]) * t;
        total += sizes[i];
      }
    }
    float free = std::max(0.0f, inner - total);
    float extra = expand ? free / static_cast<float>(n) : 0;
    // Without expand the whole block is aligned. If it is too large, inner - total is negative and
    // the same fraction decides on which side it spills.
    float cursor = expand ? 0 : (inner - total) * alignment;
    for (std::size_t i = 0; i < n; ++i) {
      float cell = sizes[i] + extra;
      if (control) {
        sizes[i] = cell;
        offsets[i] = cursor;
      } else {
        // An uncontrolled child keeps its size and is aligned within its larger cell.
        offsets[i] = cursor + (cell - sizes[i]) * alignment;
      }
      cursor += cell + spacing;
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      float size = ChildSize(children[i]->Object(), axis, true);
      if (control && expand) size = std::max(size, inner);
      sizes[i] = size;
      offsets[i] = (inner - size) * alignment;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    RectTransform& child = *children[i];
    Vec2 size = child.SizeDelta();
    Vec2 position = child.AnchoredPosition();
    if (axis == 0) {
      size.x = sizes[i];
      position.x = leading + offsets[i] + child.Pivot().x * sizes[i];
    } else {
      size.y = sizes[i];
      // The position is that of the pivot and y grows upward from the top anchor, hence the signs:
      // leading 10, offset 20, height 40 and pivot y 0.5 give -30 - 20 = -50.
      position.y = -(leading + offsets[i]) - (1 - child.Pivot().y) * sizes[i];
    }
    child.SetSizeDelta(size);
    child.SetAnchoredPosition(position);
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
