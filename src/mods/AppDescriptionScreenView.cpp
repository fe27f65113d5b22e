/*
 * Connects the description screen's element pointers to their layout names and checks them when
 * the screen is created. Both overrides call the base class first, so the base screen's own fields
 * and setup come before these.
 */
#include "mods/AppDescriptionScreenView.h"

#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "mods/PaginItem.h"
#include "ui/framework/ScreenElements.h"

namespace app {

void AppDescriptionScreenView::VisitFields(engine::FieldVisitor& visitor) {
  BaseScreenViewWithClose::VisitFields(visitor);
  visitor.Field("modId", modId);
  visitor.Field("versionsButton", versionsButton);
  visitor.Field("installButton", installButton);
  visitor.Field("contentScroll", contentScroll);
  visitor.Field("imagesScroll", imagesScroll);
  visitor.Field("contentSizeFitter", contentSizeFitter);
  visitor.Field("scrollSnapContent", scrollSnapContent);
  visitor.Field("paginItemPrefab", paginItemPrefab);
}

void AppDescriptionScreenView::OnCreate() {
  BaseScreenViewWithClose::OnCreate();
  // scrollSnapContent and paginItemPrefab are left out of this check, so code that uses them must
  // allow for null without a report.
  ReportMissingElements(*this, {{"versionsButton", versionsButton},
                                {"installButton", installButton},
                                {"contentScroll", contentScroll},
                                {"imagesScroll", imagesScroll},
                                {"contentSizeFitter", contentSizeFitter}});
}

}  // namespace app
