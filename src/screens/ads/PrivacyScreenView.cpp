/*
 * Gives a field visitor the privacy screen's three element pointers by name and hands the same
 * three to the missing-element check at creation.
 */
#include "screens/ads/PrivacyScreenView.h"

#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ScreenElements.h"

namespace app {

void PrivacyScreenView::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenView::VisitFields(visitor);
  visitor.Field("descriptionScrollRect", descriptionScrollRect);
  visitor.Field("acceptButton", acceptButton);
  visitor.Field("contentFitter", contentFitter);
}

void PrivacyScreenView::OnCreate() {
  BaseScreenView::OnCreate();
  // Each entry pairs a pointer with the name it has in VisitFields, so both lists change together.
  ReportMissingElements(*this, {{"descriptionScrollRect", descriptionScrollRect},
                                {"acceptButton", acceptButton},
                                {"contentFitter", contentFitter}});
}

}  // namespace app
