#pragma once
// A scroll bar that only shows that a vertical scroll view holds more than it shows, and where the
// shown part lies. On the scroll view's object; `bar` is a thin picture along the view's right
// edge (its rectangle anchored at the view's top right): it takes the height of the shown share
// of the content and moves with the scroll position, and it is active only while the content is
// taller than the view.
#include "engine/ui/LaidOutListener.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect;

class ScrollIndicator : public UiBehaviour, public LaidOutListener {
 public:
  void SetScrollRect(ScrollRect* value) { scrollRect = value; }
  void SetBar(RectTransform* value) { bar = value; }
  void VisitFields(FieldVisitor& visitor) override;
  // Places the bar from the scroll view as the finished layout of each frame leaves it.
  void OnLaidOut() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  ScrollRect* scrollRect = nullptr;
  RectTransform* bar = nullptr;
  float minLength = 48;  // reference pixels: a very long content still gets a bar one can see
  float inset = 8;       // between the bar and the view's top and bottom
};

}  // namespace engine
