/*
 * Keeps a small pool of items and moves them over the mods as the list scrolls. OnLateUpdate
 * compares the scroll offset and view size with the last ones used and calls Refresh on a change.
 * Refresh works out the columns and the range of ids, keeps the slots whose mod is still wanted,
 * hands the rest to mods that lack one, and calls MakeItem only when no free slot is left. Place
 * binds and positions a slot, and slots left over are hidden for later use.
 */
#include "screens/mods/ModListRecycler.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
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
  visitor.Field("itemWidth", itemWidth);
  visitor.Field("wideAspect", wideAspect);
  visitor.Field("spacing", spacing);
  visitor.Field("margin", margin);
}

void ModListRecycler::OnCreate() {
  if (!scrollRect || !scrollRect->Content() || !space || !itemTemplate || !looks) {
    engine::Log::Error("Mod list without its scroll view, stand-in element, item template or mod looks -> " + Object().Path());
    return;
  }
  Refresh();
}

void ModListRecycler::OnLateUpdate() {
  if (!scrollRect || !scrollRect->Content() || !looks) return;
  float offset = scrollRect->Content()->AnchoredPosition().y;
  engine::Vec2 view = scrollRect->ViewRect() ? scrollRect->ViewRect()->Size() : engine::Vec2{};
  // Exact float comparison is fine here, because the stored values are copies of the same
  // readings. An idle list therefore costs only this test per frame.
  if (offset == lastOffset && view.y == lastViewHeight && view.x == lastViewWidth) return;
  Refresh();
}

ModListRecycler::Slot ModListRecycler::MakeItem() {
  // Mod 0 only supplies starting values for the template. The new slot has modId -1, so the Place
  // call that follows binds the real mod. Refresh gets here only for an id below the count, so mod
  // 0 exists.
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
  // Without this the content's layout group would stack the items itself and override the
  // positions set by Place.
  element->SetIgnoreLayout(true);
  // Anchor and pivot at top centre make x an offset from the middle and a negative y the distance
  // down from the top.
  slot.rect->SetAnchors({0.5f, 1}, {0.5f, 1});
  slot.rect->SetPivot({0.5f, 1});
  return slot;
}

int ModListRecycler::ColumnsFor(float viewWidth) const {
  const engine::Canvas* canvas = Object().GetComponentInParent<engine::Canvas>();
  if (!canvas || !canvas->IsWide(wideAspect) || itemWidth <= 0) return 1;
  // One spacing is added to the width because the last column has no gap after it. With 1032 wide
  // cards and 24 spacing, two columns need 2088: (2088 + 24) / 1056 is exactly 2.
  return std::max(1, static_cast<int>(std::floor((viewWidth + spacing) / (itemWidth + spacing))));
}

void ModListRecycler::Place(Slot& slot, int id) {
  // Binding is skipped when the slot already shows this mod, but the position is always set again,
  // since the column count or padding may have changed.
  if (slot.modId != id) slot.item->Bind(id, looks->Of(id));
  slot.modId = id;
  float top = 0;
  if (auto* group = scrollRect->Content()->Object().GetComponent<engine::VerticalLayoutGroup>()) {
    top = static_cast<float>(group->Padding().top);
  }
  const int row = id / columns;
  const int column = id % columns;
  // Centres the row around x = 0. With two columns of 1032 and 24 spacing, the cards sit at -528
  // and 528.
  const float x = (static_cast<float>(column) - static_cast<float>(columns - 1) / 2) * (itemWidth + spacing);
  slot.rect->SetAnchoredPosition({x, -(top + static_cast<float>(row) * (itemHeight + spacing))});
  if (!slot.item->Object().ActiveSelf()) slot.item->Object().SetActive(true);
}

void ModListRecycler::Refresh() {
  if (!scrollRect || !scrollRect->Content() || !looks || !itemTemplate) return;
  const int count = looks->Count();
  lastOffset = scrollRect->Content()->AnchoredPosition().y;
  engine::Vec2 view = scrollRect->ViewRect() ? scrollRect->ViewRect()->Size() : engine::Vec2{};
  lastViewHeight = view.y;
  lastViewWidth = view.x;
  columns = ColumnsFor(view.x);
  // Rounds up so that a partly filled last row counts: 10 mods in 3 columns make 4 rows. At 288
  // high with 24 spacing that is 4 * 312 - 24 = 1224, with no gap after the last row.
  const int rows = (count + columns - 1) / columns;
  if (space) space->SetPreferredHeight(rows == 0 ? 0 : static_cast<float>(rows) * (itemHeight + spacing) - spacing);
  float top = 0;
  if (auto* group = scrollRect->Content()->Object().GetComponent<engine::VerticalLayoutGroup>()) {
    top = static_cast<float>(group->Padding().top);
  }
  const float step = itemHeight + spacing;
  // With a step of 312, no padding, offset 624, view height 1000 and margin 1, the rows run from 2
  // - 1 = 1 to 5 + 1 = 6. The floor keeps offsets above the top negative until the clamp below.
  int fromRow = static_cast<int>(std::floor((lastOffset - top) / step)) - margin;
  int toRow = static_cast<int>(std::floor((lastOffset + lastViewHeight - top) / step)) + margin;
  int from = std::max(fromRow, 0) * columns;
  // Whole rows are taken, cut off at the last mod. An empty catalogue gives to = -1, so the range
  // is empty and every slot is freed.
  int to = std::min((toRow + 1) * columns - 1, count - 1);
  first = from;
  last = to;

  // Items keep their mod while it stays in range; the others take the mods that came in. The item
  // with the keyboard focus keeps its mod wherever the list scrolls, and the mods beside it keep
  // items too, so Enter opens the mod that was focused and the arrows reach its neighbours, as in
  // a list whose items all exist (beside it in a row, and above and below it in a grid).
  const engine::SceneObject* focused = nullptr;
  if (const engine::UiSystem* ui = engine::UiSystem::Instance()) focused = ui->Focus().Focused();
  int focusedMod = -1;
  for (const Slot& slot : items) {
    // Focus may rest on a child such as the item's button, so the search climbs the parents until
    // it meets an item. Hidden slots, with modId -1, are passed over.
    for (const engine::SceneObject* o = focused; o && slot.modId >= 0; o = o->Parent()) {
      if (o == &slot.item->Object()) focusedMod = slot.modId;
    }
  }
  std::vector<int> wanted;
  for (int id = from; id <= to; ++id) wanted.push_back(id);
  if (focusedMod >= 0) {
    for (int id : {focusedMod - columns, focusedMod - 1, focusedMod, focusedMod + 1, focusedMod + columns}) {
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
      // The offset and size are already stored, so a failing template is tried again at the next
      // scroll or resize, not on every frame. No free slot is left to hide at this point.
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
    // Forgetting the mod makes the next Place bind the slot afresh, even to the same mod.
    slot.modId = -1;
  }
}

}  // namespace app
