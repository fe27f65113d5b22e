#include "ui/screens/LoadingScreenView.h"

#include "engine/ui/Label.h"
#include "ui/framework/ScreenElements.h"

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
