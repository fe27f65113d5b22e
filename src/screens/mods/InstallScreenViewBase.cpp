/*
 * Offers the two shared buttons to a field visitor by name and, at creation, passes them to
 * ReportMissingElements, each time after the base class's own step.
 */
#include "screens/mods/InstallScreenViewBase.h"

#include "engine/ui/Button.h"
#include "framework/ScreenElements.h"

namespace app {

void InstallScreenViewBase::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenView::VisitFields(visitor);
  visitor.Field("backButton", backButton);
  visitor.Field("rateUsButton", rateUsButton);
}

void InstallScreenViewBase::OnCreate() {
  BaseScreenView::OnCreate();
  ReportMissingElements(*this, {{"backButton", backButton}, {"rateUsButton", rateUsButton}});
}

}  // namespace app
