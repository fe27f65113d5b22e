/*
 * Lists the overlay and the label by name for field visitors, and on creation passes both to the
 * missing-element report, after the base class's own step.
 */
#include "screens/general/LoadingScreenView.h"

#include "engine/ui/Label.h"
#include "framework/ScreenElements.h"

namespace app {

void LoadingScreenView::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenView::VisitFields(visitor);
  visitor.Field("preloaderOverlay", preloaderOverlay);
  visitor.Field("progressText", progressText);
}

void LoadingScreenView::OnCreate() {
  BaseScreenView::OnCreate();
  ReportMissingElements(*this, {{"preloaderOverlay", preloaderOverlay}, {"progressText", progressText}});
}

}  // namespace app
