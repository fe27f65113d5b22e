#pragma once
// A second layout rectangle for wide windows. While the root canvas is wider than `aspect` times
// its height (Canvas::IsWide), the object takes this rectangle (anchors, pivot, corner offsets)
// and, when `parent` is set, moves under that object (last among its children); otherwise, and
// whenever the window becomes narrow again, it has its own rectangle and place back. It switches
// in its late update, before the frame's layout, so a resized window is laid out anew in the same
// frame.
//
// Layout fields: "aspect" (default 1.2), "target" (the object it places; null: its own),
// "parent" (an object, or null to stay in place), "anchorMin", "anchorMax", "pivot", "offsetMin",
// "offsetMax". A target lets a screen place a part that comes from a template.
#include <cstddef>

#include "engine/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class WideRect : public Component {
 public:
  // Whether the wide rectangle is in force now.
  bool Wide() const { return wide; }
  // Takes the rectangle for the window as it is now.
  void Apply();

  void VisitFields(FieldVisitor& visitor) override;

 protected:
  void OnEnable() override;
  void OnLateUpdate() override;

 private:
  struct Place {
    Vec2 anchorMin, anchorMax, pivot, offsetMin, offsetMax;
  };
  static Place Read(const RectTransform& rect);
  static void Write(RectTransform& rect, const Place& place);

  SceneObject& Target() const;

  float aspect = Canvas::DefaultWideAspect;
  SceneObject* target = nullptr;
  SceneObject* parent = nullptr;
  Place widePlace{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
  Place narrowPlace{};
  SceneObject* narrowParent = nullptr;
  std::size_t narrowIndex = 0;
  bool wide = false;
};

}  // namespace engine
