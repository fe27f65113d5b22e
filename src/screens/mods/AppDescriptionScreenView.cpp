/*
 * Fills one description screen with a mod's content. The layout sets the element pointers through
 * VisitFields; on a shared screen Bind then looks the mod up in `looks` and rewrites the object
 * name, the text keys and the gallery. Bind may run again for another mod, so it resets whatever
 * the previous one left behind. A screen without `looks` rejects Bind and keeps its layout
 * content.
 */
#include "screens/mods/AppDescriptionScreenView.h"

#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ScreenElements.h"
#include "screens/mods/InstalledMark.h"
#include "screens/mods/PaginItem.h"
#include "services/catalogue/ModLooks.h"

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
  visitor.Field("pagination", pagination);
  visitor.Field("looks", looks);
  visitor.Field("titleText", titleText);
  visitor.Field("descriptionText", descriptionText);
}

// The id is checked before anything is written, so a refused call leaves the previous mod on show.
// A missing gallery still counts as success, because the texts and the name are already set.
bool AppDescriptionScreenView::Bind(int id) {
  if (!looks || id < 0 || id >= looks->Count()) return false;
  const ModLook& look = looks->Of(id);
  modId = id;
  bound = true;
  Object().SetName(ObjectName(id));
  if (titleText) titleText->SetKey(look.titleKey);
  if (descriptionText) descriptionText->SetKey(look.descriptionKey);
  if (auto* mark = Object().GetComponent<InstalledMark>()) mark->SetModId(id);
  engine::RectTransform* gallery = imagesScroll ? imagesScroll->Content() : scrollSnapContent;
  if (!gallery) return true;
  // The pictures at their own pixel sizes; pictures beyond this mod's count wait inactive.
  const auto& children = gallery->Object().Children();
  // `children` is the live child list, so a picture created here lengthens it. Going from five
  // pictures to three reuses 0 to 2 and the loop below hides 3 and 4; a later mod with six shows
  // those again and creates only GalleryPicture_5.
  for (std::size_t i = 0; i < look.gallery.size(); ++i) {
    engine::SceneObject* picture =
        i < children.size() ? children[i].get() : &engine::CreateUiObject(gallery->Object(), "GalleryPicture_" + std::to_string(i));
    auto* image = picture->GetComponent<engine::Image>();
    if (!image) image = &picture->AddComponent<engine::Image>();
    image->SetSprite(look.gallery[i]);
    if (const engine::Sprite* sprite = look.gallery[i].get()) {
      picture->GetComponent<engine::RectTransform>()->SetSizeDelta({sprite->rect.width, sprite->rect.height});
    }
    picture->SetActive(true);
  }
  for (std::size_t i = look.gallery.size(); i < children.size(); ++i) children[i]->SetActive(false);
  // Otherwise the next mod would open at the scroll position left by the last one.
  if (imagesScroll) imagesScroll->SetHorizontalNormalizedPosition(0);
  return true;
}

void AppDescriptionScreenView::OnCreate() {
  BaseScreenViewWithClose::OnCreate();
  // The texts, `looks` and the pager parts are not listed here; Bind checks the ones it uses for
  // null.
  ReportMissingElements(*this, {{"versionsButton", versionsButton},
                                {"installButton", installButton},
                                {"contentScroll", contentScroll},
                                {"imagesScroll", imagesScroll},
                                {"contentSizeFitter", contentSizeFitter}});
}

}  // namespace app
