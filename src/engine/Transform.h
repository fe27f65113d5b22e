#pragma once
// A position in the 3D world for objects that live outside the UI canvas (cameras, background
// layers, floating texts). An object without a transform sits where its parent sits. There is no
// rotation or scale, so an object's own axes are the world axes.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Transform : public Component {
 public:
  Vec3 localPosition;

  // The local positions of this transform and of every transform above it, summed.
  Vec3 Position() const { return PositionOf(Object()); }
  // Keeps the parent where it is and changes the local position.
  void SetPosition(Vec3 world);
  // Moves along the object's own axes.
  void Translate(Vec3 offset) { localPosition = localPosition + offset; }

  // World position of any object, transform or not.
  static Vec3 PositionOf(const SceneObject& object);
  // The object's transform, added at the origin of its parent when it has none.
  static Transform& Of(SceneObject& object);

  void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace engine
