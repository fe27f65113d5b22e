/*
 * Gives the six elements of the install screen fixed field names for a visitor, on top of those
 * the base class offers, and at creation hands the same pointers to ReportMissingElements. Both
 * methods run the base version first.
 */
#include "screens/mods/InstallScreenView.h"

#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "framework/ScreenElements.h"

namespace app {

void InstallScreenView::VisitFields(engine::FieldVisitor& visitor) {
  InstallScreenViewBase::VisitFields(visitor);
  visitor.Field("installModButton", installModButton);
  visitor.Field("installModManuallyButton", installModManuallyButton);
  visitor.Field("backToModsButton", backToModsButton);
  visitor.Field("prepareProgressValue", prepareProgressValue);
  visitor.Field("overlay", overlay);
  visitor.Field("safeZone", safeZone);
}

void InstallScreenView::OnCreate() {
  InstallScreenViewBase::OnCreate();
  // Each element has to be listed here as well as in VisitFields; one left out of this list would
  // go unreported when null.
  ReportMissingElements(*this, {{"installModButton", installModButton},
                                {"installModManuallyButton", installModManuallyButton},
                                {"backToModsButton", backToModsButton},
                                {"prepareProgressValue", prepareProgressValue},
                                {"overlay", overlay},
                                {"safeZone", safeZone}});
}

}  // namespace app
