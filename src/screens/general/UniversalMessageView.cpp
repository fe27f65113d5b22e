/*
 * Exposes the label and button to field visitors by name and includes both in the missing-element
 * report on creation; the base class goes first each time.
 */
#include "screens/general/UniversalMessageView.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "framework/ScreenElements.h"

namespace app {

void UniversalMessageView::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenView::VisitFields(visitor);
  visitor.Field("messageText", messageText);
  visitor.Field("yesButton", yesButton);
}

void UniversalMessageView::OnCreate() {
  BaseScreenView::OnCreate();
  ReportMissingElements(*this, {{"messageText", messageText}, {"yesButton", yesButton}});
}

}  // namespace app
