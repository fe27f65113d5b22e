/*
 * Gives a field visitor the import popup's elements by name and hands the same eight to the
 * missing-element check at creation. The popup's forms share these elements; the controller
 * decides which of them are visible.
 */
#include "screens/general/ImportPopupView.h"

#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ScreenElements.h"

namespace app {

void ImportPopupView::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenView::VisitFields(visitor);
  visitor.Field("titleText", titleText);
  visitor.Field("messageScroll", messageScroll);
  visitor.Field("messageText", messageText);
  visitor.Field("progressBar", progressBar);
  // The controller stretches this object through its RectTransform; without that component the bar
  // does not move.
  visitor.Field("progressFill", progressFill);
  // Shown by the controller only while a path is typed.
  visitor.Field("pathText", pathText);
  visitor.Field("primaryButton", primaryButton);
  visitor.Field("secondaryButton", secondaryButton);
}

void ImportPopupView::OnCreate() {
  BaseScreenView::OnCreate();
  ReportMissingElements(*this, {{"titleText", titleText},
                                {"messageScroll", messageScroll},
                                {"messageText", messageText},
                                {"progressBar", progressBar},
                                {"progressFill", progressFill},
                                {"pathText", pathText},
                                {"primaryButton", primaryButton},
                                {"secondaryButton", secondaryButton}});
}

}  // namespace app
