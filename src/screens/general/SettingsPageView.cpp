/*
 * Names the pager, toggle and caption for field visitors, then on creation reports on the same
 * three. A new element belongs in both lists, or it goes unvisited or unreported.
 */
#include "screens/general/SettingsPageView.h"

#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "framework/ScreenElements.h"

namespace app {

void SettingsPageView::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenViewWithClose::VisitFields(visitor);
  visitor.Field("scrollSnap", scrollSnap);
  visitor.Field("soundButton", soundButton);
  visitor.Field("soundText", soundText);
}

void SettingsPageView::OnCreate() {
  BaseScreenViewWithClose::OnCreate();
  ReportMissingElements(*this, {{"scrollSnap", scrollSnap}, {"soundButton", soundButton}, {"soundText", soundText}});
}

}  // namespace app
