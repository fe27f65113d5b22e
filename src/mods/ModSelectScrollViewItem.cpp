/*
 * Turns a tap on a mod list entry into a click sound and the opening of that mod's description
 * screen. Inject must have run before the first tap, since the click handler uses both managers
 * unchecked.
 */
#include "mods/ModSelectScrollViewItem.h"

#include "core/SoundsManager.h"
#include "engine/Container.h"
#include "engine/ui/Button.h"
#include "ui/framework/ScreenElements.h"
#include "ui/framework/WindowsManager.h"

namespace app {

void ModSelectScrollViewItem::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("modId", modId);
  visitor.Field("descriptionButton", descriptionButton);
}

void ModSelectScrollViewItem::Inject(const engine::Container& container) {
  windowsManager = &container.Resolve<WindowsManager>();
  soundsManager = &container.Resolve<SoundsManager>();
}

void ModSelectScrollViewItem::OnStart() {
  ReportMissingElements(*this, {{"descriptionButton", descriptionButton}});
  // The handler captures `this`, so OnDestroy detaches it before the entry goes away.
  descriptionBinding.Attach(descriptionButton, [this] { OnDescriptionButtonClick(); });
}

void ModSelectScrollViewItem::OnDestroy() { descriptionBinding.Detach(); }

void ModSelectScrollViewItem::OnDescriptionButtonClick() {
  soundsManager->PlayClick();
  windowsManager->ShowAppDescriptionScreen(modId);
}

}  // namespace app
