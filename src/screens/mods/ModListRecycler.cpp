#include "screens/mods/ModListRecycler.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "screens/mods/ModSelectScrollViewItem.h"
#include "services/catalogue/ModLooks.h"

namespace app {

void ModListRecycler::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("scrollRect", scrollRect);
  visitor.Field("space", space);
  visitor.Field("itemTemplate", itemTemplate);
  visitor.Field("looks", looks);
  visitor.Field("itemHeight", itemHeight);
  visitor.Field("spacing", spacing);
  visitor.Field("margin", margin);
}

void ModListRecycler::OnCreate() {
  if (!scrollRect || !scrollRect->Content() || !space || !itemTemplate || !looks) {
    engine::Log::Error("Mod list without its scroll view, stand-in element, item template or mod looks -> " + Object().Path());
    return;
  }
  space->SetPreferredHeight(looks->Count() == 0 ? 0
                                                : static_cast<float>(looks->Count()) * (itemHeight + spacing) - spacing);
  Refresh();
}

void ModListRecycler::OnLateUpdate() {
  if (!scrollRect || !scrollRect->Content() || !looks) return;
  float offset = scrollRect->Content()->AnchoredPosition().y;
  float viewHeight = scrollRect->ViewRect() ? scrollRect->ViewRect()->Size().y : 0;
  if (offset == lastOffset && viewHeight == lastViewHeight) return;
  Refresh();
}

ModListRecycler::Slot ModListRecycler::MakeItem() {
  const ModLook& look = looks->Of(0);
  nlohmann::json parameters = {{"titleKey", look.titleKey},
                               {"listPicture", look.listPicture ? look.listPicture->name : ""},
                               {"iconPicture", look.iconPicture ? look.iconPicture->name : ""}};
  engine::SceneObject& object = itemTemplate->Instantiate(scrollRect->Content()->Object(), parameters);
  Slot slot;
  slot.item = object.GetComponent<ModSelectScrollViewItem>();
  slot.rect = object.GetComponent<engine::RectTransform>();
  if (!slot.item || !slot.rect) {
    object.Destroy();
    throw std::runtime_error("the mod list's item template '" + itemTemplate->Name() + "' makes no ModSelectScrollViewItem");
  }
  auto* element = object.GetComponent<engine::LayoutElement>();
  if (!element) element = &object.AddComponent<engine::LayoutElement>();
  element->SetIgnoreLayout(true);
  slot.rect->SetAnchors({0.5f, 1}, {0.5f, 1});
  slot.rect->SetPivot({0.5f, 1});
  return slot;
}

void ModListRecycler::Place(Slot& slot, int id) {
  if (slot.modId != id) slot.item->Bind(id, looks->Of(id));
  slot.modId = id;
  float top = 0;
  if (auto* group = scrollRect->Content()->Object().GetComponent<engine::VerticalLayoutGroup>()) {
    top = static_cast<float>(group->Padding().top);
  }
  slot.rect->SetAnchoredPosition({0, -(top + static_cast<float>(id) * (itemHeight + spacing))});
  if (!slot.item->Object().ActiveSelf()) slot.item->Object().SetActive(true);
}

void ModListRecycler::Refresh() {
  if (!scrollRect || !scrollRect->Content() || !looks || !itemTemplate) return;
  const int count = looks->Count();
  lastOffset = scrollRect->Content()->AnchoredPosition().y;
  lastViewHeight = scrollRect->ViewRect() ? scrollRect->ViewRect()->Size().y : 0;
  float top = 0;
  if (auto* group = scrollRect->Content()->Object().GetComponent<engine::VerticalLayoutGroup>()) {
    top = static_cast<float>(group->Padding().top);
  }
  const float step = itemHeight + spacing;
  int from = static_cast<int>(std::floor((lastOffset - top) / step)) - margin;
  int to = static_cast<int>(std::floor((lastOffset + lastViewHeight - top) / step)) + margin;
  from = std::max(from, 0);
  to = std::min(to, count - 1);
  first = from;
  last = to;

  // Items keep their mod while it stays in range; the others take the mods that came in. The item
  // with the keyboard focus keeps its mod wherever the list scrolls, and the mods beside it keep
  // items too, so Enter opens the mod that was focused and the arrows reach its neighbours, as in
  // a list whose items all exist.
  const engine::SceneObject* focused = nullptr;
  if (const engine::UiSystem* ui = engine::UiSystem::Instance()) focused = ui->Focus().Focused();
  int focusedMod = -1;
  for (const Slot& slot : items) {
    for (const engine::SceneObject* o = focused; o && slot.modId >= 0; o = o->Parent()) {
      if (o == &slot.item->Object()) focusedMod = slot.modId;
    }
  }
  std::vector<int> wanted;
  for (int id = from; id <= to; ++id) wanted.push_back(id);
  if (focusedMod >= 0) {
    for (int id : {focusedMod - 1, focusedMod, focusedMod + 1}) {
      if (id >= 0 && id < count && (id < from || id > to)) wanted.push_back(id);
    }
  }
  auto isWanted = [&wanted](int id) { return std::find(wanted.begin(), wanted.end(), id) != wanted.end(); };

  std::vector<Slot*> free;
  std::vector<int> missing;
  for (Slot& slot : items) {
    if (slot.modId >= 0 && isWanted(slot.modId)) {
      Place(slot, slot.modId);
    } else {
      free.push_back(&slot);
    }
  }
  for (int id : wanted) {
    bool held = std::any_of(items.begin(), items.end(), [id](const Slot& slot) { return slot.modId == id; });
    if (!held) missing.push_back(id);
  }
  std::size_t nextFree = 0;
  for (int id : missing) {
    if (nextFree < free.size()) {
      Place(*free[nextFree++], id);
      continue;
    }
    Slot slot;
    try {
      slot = MakeItem();
    } catch (const std::exception& error) {
      engine::Log::Exception("Mod list item", error);
      return;
    }
    items.push_back(slot);
    // The new slot may have moved the vector: the free list points into it.
    free.clear();
    nextFree = 0;
    Place(items.back(), id);
  }
  for (; nextFree < free.size(); ++nextFree) {
    Slot& slot = *free[nextFree];
    if (slot.item->Object().ActiveSelf()) slot.item->Object().SetActive(false);
    slot.item->Object().SetName("ModSelectScrollViewItem");
    slot.modId = -1;
  }
}

}  // namespace app
