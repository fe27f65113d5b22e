#pragma once
// A viewpoint in the 3D world: it sits at its object's position and sees between its near and far
// clipping distances.
#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Camera : public Component {
 public:
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  Vec3 Position() const { return Transform::PositionOf(Object()); }

  void VisitFields(FieldVisitor& visitor) override {
    visitor.Field("nearClipPlane", nearClipPlane);
    visitor.Field("farClipPlane", farClipPlane);
  }
};

}  // namespace engine
