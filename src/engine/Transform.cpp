/*
 * Derives world positions by summing local offsets up the parent chain on each request, so moving
 * a parent moves its descendants too.
 */
#include "engine/Transform.h"

namespace engine {

void Transform::SetPosition(Vec3 world) {
  const SceneObject* parent = Object().Parent();
  // With the parent at (1, 0, 0), world (3, 0, 0) is stored as (2, 0, 0).
  localPosition = parent ? world - PositionOf(*parent) : world;
}

Vec3 Transform::PositionOf(const SceneObject& object) {
  Vec3 sum;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    if (const auto* transform = o->GetComponent<Transform>()) sum = sum + transform->localPosition;
  }
  return sum;
}

Transform& Transform::Of(SceneObject& object) {
  if (auto* transform = object.GetComponent<Transform>()) return *transform;
  return object.AddComponent<Transform>();
}

void Transform::VisitFields(FieldVisitor& visitor) { visitor.Field("localPosition", localPosition); }

}  // namespace engine
