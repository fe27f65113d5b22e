#pragma once
// Horizontal and vertical layout groups: place the active children of their object in a row or
// column, with integer padding, spacing and a child alignment. Children keep their own size unless
// the group controls it (then they get their preferred size, or share the free space with force
// expand). Children are anchored at the group's top-left corner. The group's own preferred size
// (for a content size fitter) is padding + children + spacing.
#include "engine/ui/LayoutElement.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public UiBehaviour, public ILayoutElement {
 public:
  const RectOffset& Padding() const { return padding; }
  void SetPadding(RectOffset value) { padding = value; }
  float Spacing() const { return spacing; }
  void SetSpacing(float value) { spacing = value; }
  TextAnchor ChildAlignment() const { return childAlignment; }
  void SetChildAlignment(TextAnchor value) { childAlignment = value; }
  bool ChildControlWidth() const { return childControlWidth; }
  bool ChildControlHeight() const { return childControlHeight; }
  bool ChildForceExpandWidth() const { return childForceExpandWidth; }
  bool ChildForceExpandHeight() const { return childForceExpandHeight; }
  void SetChildControlWidth(bool value) { childControlWidth = value; }
  void SetChildControlHeight(bool value) { childControlHeight = value; }
  void SetChildForceExpandWidth(bool value) { childForceExpandWidth = value; }
  void SetChildForceExpandHeight(bool value) { childForceExpandHeight = value; }

  bool IsVertical() const { return vertical; }

  // Places the children now, along both axes.
  void ArrangeChildren();
  // Sizes and places the children along one axis only: the layout pass does widths first and
  // heights once every width (and so every wrapped text) is known.
  void ArrangeAlong(Axis axis);
  float PreferredSize(Axis axis) const override;
  float MinSize(Axis axis) const override;

  void VisitFields(FieldVisitor& visitor) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool isVertical) : vertical(isVertical) {}

 private:
  float ChildSize(const SceneObject& child, int axis, bool preferred) const;
  float Measure(int axis, bool preferred) const;

  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;
  bool vertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace engine
