/*
 * Hands colour and hit setting to a field visitor, without the tint.
 */
#include "engine/ui/Graphic.h"

namespace engine {

void Graphic::VisitFields(FieldVisitor& visitor) {
  visitor.Field("color", color);
  visitor.Field("raycastTarget", raycastTarget);
}

}  // namespace engine
