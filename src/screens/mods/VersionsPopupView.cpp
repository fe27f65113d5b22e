/*
 * Binds the popup's one label to the layout field "versionsText" and passes it to the
 * missing-element report under that same name.
 */
#include "screens/mods/VersionsPopupView.h"

#include "engine/ui/Label.h"
#include "framework/ScreenElements.h"

namespace app {

void VersionsPopupView::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenViewWithClose::VisitFields(visitor);
  visitor.Field("versionsText", versionsText);
}

void VersionsPopupView::OnCreate() {
  BaseScreenViewWithClose::OnCreate();
  ReportMissingElements(*this, {{"versionsText", versionsText}});
}

}  // namespace app
