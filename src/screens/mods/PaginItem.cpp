/*
 * Turns a tap on a page indicator button into a click sound, a visible overlay and a callback
 * carrying the item's id.
 */
#include "screens/mods/PaginItem.h"

#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "services/SoundsManager.h"

namespace app {

void PaginItem::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("overlayGo", overlayGo);
  visitor.Field("id", id);
}

void PaginItem::Inject(const engine::Container& container) { soundsManager = &container.Resolve<SoundsManager>(); }

void PaginItem::OnCreate() {
  button = Object().GetComponent<engine::Button>();
  if (!button) engine::Log::Error("Pagination item without a button on '" + Object().Path() + "'");
  buttonBinding.Attach(button, [this] { OnItemBtnClick(); });
}

// The handler captures this, so it must not outlive the item.
void PaginItem::OnDestroy() { buttonBinding.Detach(); }

void PaginItem::SetSelected(bool value) {
  if (overlayGo) overlayGo->SetActive(value);
}

void PaginItem::OnItemBtnClick() {
  soundsManager->PlayClick();
  // The overlay is shown before the callback runs, so a listener that resets the whole selection
  // has the last word.
  SetSelected(true);
  // A copy runs, so a listener that replaces the callback stays intact while it runs.
  if (std::function<void(int)> callback = OnItemClick) callback(id);
}

}  // namespace app
