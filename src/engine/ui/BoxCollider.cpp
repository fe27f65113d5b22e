/*
 * Hands the box's centre and size to a field visitor.
 */
#include "engine/ui/BoxCollider.h"

namespace engine {

void BoxCollider::VisitFields(FieldVisitor& visitor) {
  visitor.Field("center", center);
  visitor.Field("size", size);
}

}  // namespace engine
