/*
 * Shows one mod as a list entry and opens its description on a tap. Bind can be called again and
 * again to move the entry to another mod, while the click binding made in OnStart stays the same.
 */
#include "screens/mods/ModSelectScrollViewItem.h"

#include "engine/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "framework/ScreenElements.h"
#include "framework/WindowsManager.h"
#include "screens/mods/InstalledMark.h"
#include "services/SoundsManager.h"
#include "services/catalogue/ModLooks.h"

namespace app {

void ModSelectScrollViewItem::VisitFields(engine::FieldVisitor& visitor) {
  // The id is also a layout field, so an entry can get its mod without Bind.
  visitor.Field("modId", modId);
  visitor.Field("descriptionButton", descriptionButton);
  visitor.Field("title", title);
  visitor.Field("picture", picture);
  visitor.Field("icon", icon);
}

void ModSelectScrollViewItem::Bind(int id, const ModLook& look) {
  modId = id;
  Object().SetName(ObjectName(id));
  if (title) title->SetKey(look.titleKey);
  if (picture) picture->SetSprite(look.listPicture);
  if (icon) icon->SetSprite(look.iconPicture);
  // The mark is optional, but it has to follow the id, or a reused entry would keep the previous
  // mod's mark.
  if (auto* mark = Object().GetComponent<InstalledMark>()) mark->SetModId(id);
}

void ModSelectScrollViewItem::Inject(const engine::Container& container) {
  windowsManager = &container.Resolve<WindowsManager>();
  soundsManager = &container.Resolve<SoundsManager>();
}

void ModSelectScrollViewItem::OnStart() {
  ReportMissingElements(*this, {{"descriptionButton", descriptionButton}});
  // The handler reads modId at the moment of the tap, so rebinding needs no new subscription.
  descriptionBinding.Attach(descriptionButton, [this] { OnDescriptionButtonClick(); });
}

void ModSelectScrollViewItem::OnDestroy() { descriptionBinding.Detach(); }

void ModSelectScrollViewItem::OnDescriptionButtonClick() {
  soundsManager->PlayClick();
  windowsManager->ShowAppDescriptionScreen(modId);
}

}  // namespace app
