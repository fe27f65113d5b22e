/*
 * Ties the consent screen's nine element pointers to their names, once for a field visitor and
 * once for the check on missing elements at creation.
 */
#include "screens/ads/ConsentScreenView.h"

#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "framework/ScreenElements.h"

namespace app {

// Visits the base view's fields first, then this screen's own. A visitor knows each pointer only
// by the string given here, so renaming a member does not rename its field.
void ConsentScreenView::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenView::VisitFields(visitor);
  visitor.Field("admobToggle", admobToggle);
  visitor.Field("vantorAdsToggle", vantorAdsToggle);
  visitor.Field("settingsButton", settingsButton);
  visitor.Field("acceptButton", acceptButton);
  visitor.Field("admobPolicyButton", admobPolicyButton);
  visitor.Field("vantorPolicyButton", vantorPolicyButton);
  visitor.Field("mainSubPage", mainSubPage);
  visitor.Field("settingsSubPage", settingsSubPage);
  visitor.Field("settingsTextHeader", settingsTextHeader);
}

void ConsentScreenView::OnCreate() {
  BaseScreenView::OnCreate();
  // This list is kept by hand beside the one in VisitFields: an element added there but not here
  // would not be passed to the check.
  ReportMissingElements(*this, {{"admobToggle", admobToggle},
                                {"vantorAdsToggle", vantorAdsToggle},
                                {"settingsButton", settingsButton},
                                {"acceptButton", acceptButton},
                                {"admobPolicyButton", admobPolicyButton},
                                {"vantorPolicyButton", vantorPolicyButton},
                                {"mainSubPage", mainSubPage},
                                {"settingsSubPage", settingsSubPage},
                                {"settingsTextHeader", settingsTextHeader}});
}

}  // namespace app
