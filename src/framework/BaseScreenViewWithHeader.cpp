/*
 * Extends the base view's visited fields with languageBtn, after the three display rules.
 */
#include "framework/BaseScreenViewWithHeader.h"

#include "engine/ui/Button.h"

namespace app {

void BaseScreenViewWithHeader::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenView::VisitFields(visitor);
  visitor.Field("languageBtn", languageBtn);
}

}  // namespace app
