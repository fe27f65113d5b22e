#pragma once
// An axis-aligned box on an object (centre and size in the object's local space).
#include "engine/Component.h"

namespace engine {

class BoxCollider : public Component {
 public:
  Vec3 Center() const { return center; }
  Vec3 Size() const { return size; }
  void SetCenter(Vec3 value) { center = value; }
  void SetSize(Vec3 value) { size = value; }

  void VisitFields(FieldVisitor& visitor) override;

 private:
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
};

}  // namespace engine
