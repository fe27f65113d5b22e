#pragma once
// The UI system of a scene: one component (put it on any object, usually the scene root). It hooks
// itself into the main loop: pointer and wheel events in the UiEvents phase, the layout pass in the
// Layout phase. It also gives the host what it needs to draw: the elements in draw order.
//
// Pointer rules: a press hits the topmost raycast target under the pointer (canvases by sorting
// order, then tree order: later siblings and children are on top; clipped parts do not count); the
// press and click handlers are looked up from the hit object towards the root. A click fires on
// release over the same handler unless the press became a drag. Overlay layers above the canvas
// (ads drawn by the host) get each pointer event first through `overlayClaims`.
//
// Keys: the focus navigator (Tab, Enter, arrows, paging keys) unless `keyboardElsewhere` says an
// overlay text field has the keyboard. Hover: with `trackHover` (a mouse), the interactive element
// under the pointer, unless an overlay layer covers that point.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LaidOutListener.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Image;
class Label;

// One drawable element, in draw order.
struct DrawItem {
  const SceneObject* object = nullptr;
  const RectTransform* rect = nullptr;
  const Graphic* graphic = nullptr;
  const Image* image = nullptr;  // set when the graphic is an image
  const Label* label = nullptr;  // set when the graphic is a label
  const Canvas* canvas = nullptr;
  engine::Rect worldRect;  // canvas space
  bool clipped = false;    // inside a mask: draw only within clipRect
  engine::Rect clipRect;   // canvas space
  Color color;             // the graphic's effective colour
};

struct RaycastHit {
  Graphic* graphic = nullptr;
  const Canvas* canvas = nullptr;
  Vec2 canvasPosition;
  explicit operator bool() const { return graphic != nullptr; }
};

class UiSystem : public Component {
 public:
  UiSystem();
  ~UiSystem() override;

  // The UI system of the current scene (the last one created), or null.
  static UiSystem* Instance();

  // Asked first with every pointer event (window pixels); true means an overlay took it and the
  // UI does not see it. A press taken by the overlay also takes its moves and release.
  std::function<bool(const PointerEvent&)> overlayClaims;
  // Canvas units a press must move before it becomes a drag.
  float dragThreshold = 12;
  // True while an overlay's text field has the keyboard (the developer console).
  std::function<bool()> keyboardElsewhere;
  // True when an overlay layer covers a window position (no hover below it).
  std::function<bool(Vec2)> overlayCovers;
  // The pointer is a mouse that hovers (a window); touches and automation do not hover.
  bool trackHover = false;

  FocusNavigator& Focus() { return focus; }
  const FocusNavigator& Focus() const { return focus; }
  // The interactive element under the mouse, or null.
  SceneObject* Hovered() const { return hovered; }
  // The mouse left the window.
  void PointerLeft() { pointerInside = false; hovered = nullptr; }
  // Bumped whenever the focus or the hover changes, so a host that draws only on change knows.
  unsigned long long InteractionSerial() const { return interactionSerial; }

  // Frame steps (the frame hooks call them; tests may too).
  void ProcessInput(const Input& input);
  void ProcessPointer(const PointerEvent& event);
  void ProcessWheel(Vec2 windowPosition, float delta);
  void ProcessKey(const KeyEvent& key);
  // What a tap in the middle of `object` does to it (press, release, click), for the keyboard:
  // every handler that reacts to a tap sees the same events.
  void Activate(SceneObject& object);
  void UpdateHover(Vec2 windowPosition);
  void RebuildLayout();
  // Runs `component`'s OnLaidOut once, right after the next layout, which then runs once more to
  // take in what it moved. For what must settle in the very frame it is shown, though components
  // switched on during a frame get their frame steps only from the next one.
  void PlaceAfterLayout(LaidOutListener& listener);
  void CancelPlaceAfterLayout(const LaidOutListener& listener);
  // Runs `listener`'s OnLaidOut after every layout from now on, with no further layout pass: for
  // what places only itself from the finished layout, and nothing laid out depends on.
  void FollowLayout(LaidOutListener& listener);
  void StopFollowingLayout(const LaidOutListener& listener);

  // Active root canvases in draw order.
  std::vector<Canvas*> Canvases() const;
  // The topmost raycast target under a window position.
  RaycastHit Raycast(Vec2 windowPosition) const;
  // Everything drawable, back to front.
  std::vector<DrawItem> CollectDrawList() const;
  void ForEachDrawItem(const std::function<void(const DrawItem&)>& visit) const;
  // Active, enabled, with a non-empty part inside its clip and its canvas, and not fully transparent.
  bool IsVisible(const Graphic& graphic) const;
  // The visible part of an element in canvas space (empty when clipped away).
  engine::Rect VisibleRect(const RectTransform& rect) const;
  // The same in window pixels, origin top-left (empty when clipped away or not on a canvas).
  engine::Rect VisibleScreenRect(const SceneObject& object) const;

  // Marks the next frame as different from the last drawn one (see FrameSignature.h).
  static void Invalidate();
  // A digest of everything drawn now, in order: equal digests draw the same picture.
  std::uint64_t DrawSignature() const;

  // True between a press and its release.
  bool PointerDown() const { return pressActive; }
  // Ends a press without a click (something came up over it that takes the pointer now).
  void CancelPointer() { CancelPress(); }
  const PointerEventData& CurrentPointer() const { return pointer; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Press(const PointerEvent& event);
  void Move(const PointerEvent& event);
  void Release(const PointerEvent& event);
  // Ends the press without a click (an overlay took the release).
  void CancelPress();
  void FillPosition(const PointerEvent& event);

  void NoteInteraction();

  PointerEventData pointer;
  FocusNavigator focus{*this};
  SceneObject* hovered = nullptr;
  SceneObject* lastFocused = nullptr;
  SceneObject* lastHovered = nullptr;
  unsigned long long interactionSerial = 0;
  bool pointerInside = false;
  bool pressActive = false;
  bool pressClaimed = false;
  std::shared_ptr<UiSystem*> alive;
  std::vector<LaidOutListener*> placeAfterLayout;
  std::vector<LaidOutListener*> followers;
  // The window size of the last layout: pointer positions are in the window's current pixels.
  Vec2 laidOutScreen{-1, -1};
};

}  // namespace engine
