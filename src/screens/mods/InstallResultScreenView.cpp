/*
 * Adds the back-to-mods button to the fields that the base install view reads.
 */
#include "screens/mods/InstallResultScreenView.h"

#include "engine/ui/Button.h"

namespace app {

void InstallResultScreenView::VisitFields(engine::FieldVisitor& visitor) {
  InstallScreenViewBase::VisitFields(visitor);
  visitor.Field("backToModsButton", backToModsButton);
}

}  // namespace app
