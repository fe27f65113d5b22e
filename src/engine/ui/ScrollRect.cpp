/*
 * Slides a content rectangle behind a view rectangle by changing its anchored position. A drag
 * moves the content directly, while a wheel step sets a glide target. OnLateUpdate then advances
 * the glide, or else the spring-back and inertia, measures the velocity of a drag and reports a
 * changed normalized position. CalculateOffset is the shared test of how far the content is out of
 * range, made in the view's local space. A press or a new glide clears the velocity, so old motion
 * does not compete with new input.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/MainLoop.h"
#include "engine/ui/RectMask.h"

namespace engine {
namespace {
float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Put(Vec2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
float Min(const engine::Rect& r, int axis) { return axis == 0 ? r.xMin() : r.yMin(); }
float Max(const engine::Rect& r, int axis) { return axis == 0 ? r.xMax() : r.yMax(); }
float Size(const engine::Rect& r, int axis) { return axis == 0 ? r.width : r.height; }
}  // namespace

void ScrollRect::SetViewport(RectTransform* value) {
  viewport = value;
  // OnCreate passes the field through here again, which covers a viewport set before creation. The
  // lookup avoids a second mask.
  if (viewport && Created() && !viewport->Object().GetComponent<RectMask>()) viewport->Object().AddComponent<RectMask>();
}

RectTransform* ScrollRect::ViewRect() const { return viewport ? viewport : GetRectTransform(); }

engine::Rect ScrollRect::ViewBounds() const {
  RectTransform* view = ViewRect();
  return view ? view->LocalRect() : engine::Rect{};
}

engine::Rect ScrollRect::ContentBounds() const {
  RectTransform* view = ViewRect();
  if (!content || !view) return {};
  engine::Rect c = content->WorldRect();
  Vec3 origin = view->Position();
  // Subtracting the view's pivot position brings the content into the space of ViewBounds, whose
  // origin is that pivot.
  return {c.x - origin.x, c.y - origin.y, c.width, c.height};
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted || !content) return offset;
  engine::Rect view = ViewBounds();
  engine::Rect bounds = ContentBounds();
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    // The result is the correction to add after moving by `delta`. For a view from -50 to 50 and
    // content from -160 to 40 on the vertical axis, the top falls 10 short, so the offset is 10. A
    // locked axis stays at 0.
    float min = Min(bounds, axis) + Get(delta, axis);
    float max = Max(bounds, axis) + Get(delta, axis);
    float viewMin = Min(view, axis);
    float viewMax = Max(view, axis);
    if (Size(bounds, axis) <= Size(view, axis)) {
      // Content smaller than the view rests at the start: left edge, or top edge.
      Put(offset, axis, axis == 0 ? viewMin - min : viewMax - max);
    } else if (min > viewMin) {
      Put(offset, axis, viewMin - min);
    } else if (max < viewMax) {
      Put(offset, axis, viewMax - max);
    }
  }
  return offset;
}

float ScrollRect::NormalizedAxis(int axis) const {
  engine::Rect view = ViewBounds();
  engine::Rect bounds = ContentBounds();
  float hidden = Size(bounds, axis) - Size(view, axis);
  // With nothing hidden there is no range to divide by, so the answer is one of the two ends.
  if (!content || hidden <= 0) return Min(view, axis) > Min(bounds, axis) ? 1.0f : 0.0f;
  // 0 means the left or bottom edges meet, 1 the right or top edges. A view starting at -50 and
  // 100 long, over content starting at -150 and 300 long, gives 100 / 200 = 0.5.
  return (Min(view, axis) - Min(bounds, axis)) / hidden;
}

float ScrollRect::HorizontalNormalizedPosition() const { return NormalizedAxis(0); }
float ScrollRect::VerticalNormalizedPosition() const { return NormalizedAxis(1); }

void ScrollRect::SetNormalizedAxis(int axis, float value) {
  if (!content) return;
  engine::Rect view = ViewBounds();
  engine::Rect bounds = ContentBounds();
  float hidden = Size(bounds, axis) - Size(view, axis);
  // The inverse of NormalizedAxis: 0.5 with 200 hidden and a view start of -50 asks for a content
  // start of -150. The value is not clamped, and the axis moves even if it is locked for
  // scrolling.
  float desiredMin = Min(view, axis) - value * hidden;
  float shift = desiredMin - Min(bounds, axis);
  Vec2 position = content->AnchoredPosition();
  Put(position, axis, Get(position, axis) + shift);
  content->SetAnchoredPosition(position);
  Put(velocity, axis, 0);
  glideTarget.reset();
}

void ScrollRect::SetNormalizedPosition(Vec2 value) {
  SetNormalizedAxis(0, value.x);
  SetNormalizedAxis(1, value.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedAxis(0, value); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedAxis(1, value); }

void ScrollRect::MoveContentTo(Vec2 anchored) {
  // Callers must have checked `content`. A locked axis keeps its current coordinate, whatever the
  // caller computed for it.
  Vec2 now = content->AnchoredPosition();
  if (!horizontal) anchored.x = now.x;
  if (!vertical) anchored.y = now.y;
  content->SetAnchoredPosition(anchored);
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) const {
  if (viewSize <= 0) return 0;
  float sign = overStretching < 0 ? -1.0f : 1.0f;
  // Resistance grows with the pull, and the result stays below the view size: 100 units over in a
  // view of 100 gives about 35.5. The sign follows the input.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
  velocity = {};
  glideTarget.reset();
}

void ScrollRect::OnBeginDrag(PointerEventData& event) {
  if (!content || !IsActiveAndEnabled()) return;
  dragging = true;
  // From the press on, so the content stays under the finger past the drag threshold.
  pointerStart = event.pressPosition;
  contentStart = content->AnchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& event) {
  if (!dragging || !content) return;
  Vec2 position = contentStart + (event.position - pointerStart);
  // CalculateOffset measures from where the content is now, so it gets the step still to be made,
  // not the full drag distance.
  Vec2 offset = CalculateOffset(position - content->AnchoredPosition());
  // First back to the edge, then elastic movement returns part of the overshoot. Pulled 100 past
  // the edge of a view of 100, the offset is -100 and the content ends about 35.5 past it.
  position += offset;
  if (movementType == MovementType::Elastic) {
    engine::Rect view = ViewBounds();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
  }
  MoveContentTo(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging = false; }

void ScrollRect::OnScroll(PointerEventData& event) {
  if (!content || !IsActiveAndEnabled()) return;
  Vec2 delta{0, -event.scrollDelta};
  // Wheel steps scroll the only axis there is; up moves the content down (towards the top).
  if (horizontal && !vertical) delta = {event.scrollDelta, 0};
  ScrollBy(delta * scrollSensitivity);
}

void ScrollRect::ScrollBy(Vec2 delta) {
  if (!content || dragging) return;
  Vec2 now = content->AnchoredPosition();
  // Steps made during a glide add to its target rather than to the current position, so quick
  // wheel turns accumulate.
  Vec2 target = glideTarget.value_or(now) + delta;
  if (movementType != MovementType::Unrestricted) target += CalculateOffset(target - now);
  if (!horizontal) target.x = now.x;
  if (!vertical) target.y = now.y;
  velocity = {};
  if (target == now) {
    glideTarget.reset();
  } else {
    glideTarget = target;
  }
}

bool ScrollRect::Glide(float dt) {
  if (!glideTarget) return false;
  if (dragging) {
    glideTarget.reset();
    return false;
  }
  // Most of the way in a tenth of a second, then the rest: smooth, and it ends.
  Vec2 now = content->AnchoredPosition();
  // A frame of 1/60 second covers a third of the remaining distance. The cap at 1 keeps a long
  // frame from overshooting.
  Vec2 next = now + (*glideTarget - now) * std::min(1.0f, dt * 20);
  if ((*glideTarget - next).Length() < 0.5f) {
    next = *glideTarget;
    glideTarget.reset();
  }
  MoveContentTo(next);
  velocity = {};
  // Tells OnLateUpdate to leave out spring-back and inertia this frame, as the content has already
  // been moved.
  return true;
}

void ScrollRect::OnCreate() {
  SetViewport(viewport);
  if (content) previousContentPosition = content->AnchoredPosition();
}

void ScrollRect::OnLateUpdate() {
  if (!content) return;
  float dt = Loop().GetTime().deltaTime;
  bool gliding = Glide(dt);
  // Taken after the glide, so it describes the content's new place.
  Vec2 offset = CalculateOffset();
  if (!gliding && !dragging && (offset != Vec2{} || velocity != Vec2{})) {
    Vec2 position = content->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float o = Get(offset, axis);
      if (movementType == MovementType::Elastic && o != 0) {
        // Spring back within about `elasticity` seconds.
        float step = elasticity > 0 ? std::min(1.0f, dt / elasticity) : 1.0f;
        // Each frame covers a share of what is left: 0.02 seconds with elasticity 0.1 moves an
        // offset of 50 by 10. Once less than half a unit would remain, the rest is added at once
        // so the motion ends.
        Put(position, axis, Get(position, axis) + o * step);
        Put(velocity, axis, 0);
        if (std::fabs(o * (1 - step)) < 0.5f) Put(position, axis, Get(position, axis) + o * (1 - step));
      } else if (inertia) {
        // The rate is the share of velocity kept per second, and the power makes the slowdown
        // independent of frame length: a rate of 0.25 over half a second keeps half. Speeds below
        // 1 unit per second become 0.
        float v = Get(velocity, axis) * std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        Put(velocity, axis, v);
        Put(position, axis, Get(position, axis) + v * dt);
      } else {
        Put(velocity, axis, 0);
      }
    }
    if (movementType == MovementType::Clamped) {
      // Inertia may have carried the content past an edge in this step. It is put back on the
      // edge, and the velocity of that axis is dropped so it does not push again.
      Vec2 clamp = CalculateOffset(position - content->AnchoredPosition());
      position += clamp;
      if (clamp.x != 0) velocity.x = 0;
      if (clamp.y != 0) velocity.y = 0;
    }
    MoveContentTo(position);
  }
  // Measured with inertia off too: a pager over this view tells a flick from a slow drag by it.
  if (dragging && dt > 0) {
    // Uses the distance moved since the last late update. Blending evens out jumpy input: a frame
    // of 0.02 seconds takes a fifth of the new value, one of 0.1 or longer takes all of it.
    Vec2 newVelocity = (content->AnchoredPosition() - previousContentPosition) / dt;
    float blend = std::min(1.0f, dt * 10);
    velocity = velocity + (newVelocity - velocity) * blend;
  }
  // Updated outside drags too, so a new drag does not count earlier movement as its own speed.
  previousContentPosition = content->AnchoredPosition();
  Vec2 normalized = NormalizedPosition();
  // Compared once at the end of the update, so several moves within a frame lead to one
  // notification.
  if (normalized != lastNormalized) {
    lastNormalized = normalized;
    onValueChanged.Invoke(normalized);
  }
}

void ScrollRect::VisitFields(FieldVisitor& visitor) {
  visitor.Field("content", content);
  visitor.Field("viewport", viewport);
  visitor.Field("horizontal", horizontal);
  visitor.Field("vertical", vertical);
  visitor.Field("movementType", movementType, {"Unrestricted", "Elastic", "Clamped"});
  visitor.Field("elasticity", elasticity);
  visitor.Field("inertia", inertia);
  visitor.Field("decelerationRate", decelerationRate);
  visitor.Field("scrollSensitivity", scrollSensitivity);
}

}  // namespace engine
