#pragma once
// Pointer events as the UI dispatches them. A component takes an event by implementing the
// matching handler interface; the event system looks for handlers from the hit element up the
// hierarchy and calls every handler of that kind on the first object that has one.
#include "engine/Math.h"

namespace engine {

class Canvas;
class SceneObject;

struct PointerEventData {
  Vec2 position;        // canvas space of `canvas`
  Vec2 pressPosition;   // canvas space, where the press began
  Vec2 delta;           // canvas units moved since the previous event
  Vec2 screenPosition;  // window pixels, origin top-left
  float scrollDelta = 0;  // wheel steps, positive away from the user
  const Canvas* canvas = nullptr;   // the canvas the press hit ("press camera")
  SceneObject* hit = nullptr;       // object of the topmost raycast target under the press
  SceneObject* pointerPress = nullptr;
  SceneObject* pointerDrag = nullptr;
  bool dragging = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& event) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& event) = 0;
};
// Release over the element that took the press, without a drag in between.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& event) = 0;
};
// A press landed on an element that may be dragged (scroll views stop their inertia here).
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& event) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& event) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& event) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& event) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& event) = 0;
};

}  // namespace engine
