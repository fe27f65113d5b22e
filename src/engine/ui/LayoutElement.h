#pragma once
// Preferred sizes for layout groups and content size fitters. Components that know the size of
// their content (labels, images, layout groups) implement ILayoutElement; a LayoutElement component
// overrides them.
#include "engine/ui/RectTransform.h"

namespace engine {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float PreferredSize(Axis axis) const = 0;
  virtual float MinSize(Axis) const { return 0; }
};

// Layout overrides for one element; negative values mean "not set".
class LayoutElement : public UiBehaviour {
 public:
  bool IgnoreLayout() const { return ignoreLayout; }
  void SetIgnoreLayout(bool value) { ignoreLayout = value; }
  float PreferredWidth() const { return preferredWidth; }
  float PreferredHeight() const { return preferredHeight; }
  float MinWidth() const { return minWidth; }
  float MinHeight() const { return minHeight; }
  void SetPreferredWidth(float value) { preferredWidth = value; }
  void SetPreferredHeight(float value) { preferredHeight = value; }
  void SetMinWidth(float value) { minWidth = value; }
  void SetMinHeight(float value) { minHeight = value; }

  void VisitFields(FieldVisitor& visitor) override;

 private:
  bool ignoreLayout = false;
  float minWidth = -1;
  float minHeight = -1;
  float preferredWidth = -1;
  float preferredHeight = -1;
};

// The preferred size of an object's content along an axis: a set LayoutElement value, else the
// largest of its enabled ILayoutElement components, else 0.
float PreferredSizeOf(const SceneObject& object, Axis axis);
float MinSizeOf(const SceneObject& object, Axis axis);
// Whether layout groups skip this child (inactive, or LayoutElement.ignoreLayout).
bool IgnoredByLayout(const SceneObject& object);

}  // namespace engine
