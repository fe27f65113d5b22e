/*
 * Gives a field visitor the popup's three buttons by name and hands the same three to the
 * missing-element check at creation.
 */
#include "screens/ads/WatchAdScreenView.h"

#include "engine/ui/Button.h"
#include "framework/ScreenElements.h"

namespace app {

void WatchAdScreenView::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenView::VisitFields(visitor);
  visitor.Field("yesButton", yesButton);
  visitor.Field("noButton", noButton);
  visitor.Field("backButton", backButton);
}

void WatchAdScreenView::OnCreate() {
  BaseScreenView::OnCreate();
  // Names match those in VisitFields.
  ReportMissingElements(*this, {{"yesButton", yesButton}, {"noButton", noButton}, {"backButton", backButton}});
}

}  // namespace app
