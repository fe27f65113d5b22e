#pragma once
// A scroll view: a content rectangle moved inside a viewport (clipped), horizontally and/or
// vertically, by drag (with inertia), by the mouse wheel and by normalized positions
// (0 = left/bottom, 1 = right/top). Clamped movement keeps the content covering the viewport.
// Wheel notches and paging keys glide to their target over a few frames instead of jumping.
#include <optional>

#include "engine/Signal.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public UiBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  // Raised with the normalized position when the content has moved (checked once per frame).
  Signal<Vec2> onValueChanged;

  RectTransform* Content() const { return content; }
  void SetContent(RectTransform* value) { content = value; }
  RectTransform* Viewport() const { return viewport; }
  void SetViewport(RectTransform* value);
  // The viewport, or the scroll view's own rectangle when it has none.
  RectTransform* ViewRect() const;

  bool Horizontal() const { return horizontal; }
  bool Vertical() const { return vertical; }
  void SetHorizontal(bool value) { horizontal = value; }
  void SetVertical(bool value) { vertical = value; }
  MovementType Movement() const { return movementType; }
  void SetMovement(MovementType value) { movementType = value; }
  bool Inertia() const { return inertia; }
  void SetInertia(bool value) { inertia = value; }
  float DecelerationRate() const { return decelerationRate; }
  void SetDecelerationRate(float value) { decelerationRate = value; }
  float ScrollSensitivity() const { return scrollSensitivity; }
  void SetScrollSensitivity(float value) { scrollSensitivity = value; }

  Vec2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vec2 value);
  float HorizontalNormalizedPosition() const;
  float VerticalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float value);
  void SetVerticalNormalizedPosition(float value);

  Vec2 Velocity() const { return velocity; }
  void SetVelocity(Vec2 value) { velocity = value; }
  void StopMovement() { velocity = {}; }
  bool Dragging() const { return dragging; }

  // Glides the content by `delta` canvas units, kept within the limits (a moving content up shows
  // what lies below). Successive calls add up while the glide runs.
  void ScrollBy(Vec2 delta);
  bool Gliding() const { return glideTarget.has_value(); }

  // The content's rectangle in the view rectangle's local space, and the view's own local rectangle.
  engine::Rect ContentBounds() const;
  engine::Rect ViewBounds() const;
  // How far the content must move (in canvas units, per axis) to be back within the clamp limits.
  Vec2 CalculateOffset(Vec2 delta = {}) const;

  void OnInitializePotentialDrag(PointerEventData& event) override;
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;
  void OnScroll(PointerEventData& event) override;

  void VisitFields(FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  void SetNormalizedAxis(int axis, float value);
  float NormalizedAxis(int axis) const;
  void MoveContentTo(Vec2 anchored);
  float RubberDelta(float overStretching, float viewSize) const;
  // One frame of the glide towards glideTarget; true while it runs.
  bool Glide(float dt);

  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  // Canvas units per wheel notch (about three lines of text).
  float scrollSensitivity = 150;

  Vec2 velocity;
  bool dragging = false;
  Vec2 pointerStart;
  Vec2 contentStart;
  Vec2 previousContentPosition;
  Vec2 lastNormalized{-1, -1};
  std::optional<Vec2> glideTarget;
};

}  // namespace engine
