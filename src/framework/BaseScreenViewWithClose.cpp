/*
 * Adds closeButton to the fields that the base view exposes to a visitor.
 */
#include "framework/BaseScreenViewWithClose.h"

#include "engine/ui/Button.h"

namespace app {

void BaseScreenViewWithClose::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenView::VisitFields(visitor);
  visitor.Field("closeButton", closeButton);
}

}  // namespace app
