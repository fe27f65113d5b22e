/*
 * Adds the policy button to the fields and the missing-element check that the base view with its
 * close button already has.
 */
#include "screens/general/HelpScreenView.h"

#include "engine/ui/Button.h"
#include "framework/ScreenElements.h"

namespace app {

void HelpScreenView::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenViewWithClose::VisitFields(visitor);
  visitor.Field("policyBtn", policyBtn);
}

void HelpScreenView::OnCreate() {
  BaseScreenViewWithClose::OnCreate();
  ReportMissingElements(*this, {{"policyBtn", policyBtn}});
}

}  // namespace app
