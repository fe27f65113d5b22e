#pragma once
// The mod list made only of what is in view. The list's content keeps one stand-in element as tall
// as every item together (so the scroll range and what follows the list, such as the disclaimer,
// are where they would be), and items exist only for the mods in view plus `margin` on each side.
// As the list scrolls, items that leave the view are bound to the mods that come in, so a
// catalogue of a thousand mods costs what a screenful does. Items are built from the item template
// at first need, placed by this component (they are ignored by the content's layout group) and
// named ModSelectScrollViewItem_<id> while they show mod <id>.
//
// In a wide window (the canvas wider than `wideAspect` times its height) the list becomes a grid:
// as many columns of cards at their own size (`itemWidth` x `itemHeight`) as fit the view, centred,
// filled left to right, then down.
#include <memory>
#include <vector>

#include "engine/Component.h"

namespace engine {
class LayoutElement;
class LayoutTemplate;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace app {

class ModLooks;
class ModSelectScrollViewItem;

class ModListRecycler : public engine::Component {
 public:
  // The mods that have an item now, in id order: [first, last]; empty when first > last.
  int FirstShown() const { return first; }
  int LastShown() const { return last; }
  std::size_t ItemCount() const { return items.size(); }
  // Cards side by side now: 1 in a portrait window.
  int Columns() const { return columns; }
  // Binds the items for the current scroll position (also done every frame after scrolling).
  void Refresh();

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  // At load, so the list's first frame already shows its items.
  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  struct Slot {
    ModSelectScrollViewItem* item = nullptr;
    engine::RectTransform* rect = nullptr;
    int modId = -1;
  };
  Slot MakeItem();
  void Place(Slot& slot, int id);
  int ColumnsFor(float viewWidth) const;

  engine::ScrollRect* scrollRect = nullptr;
  engine::LayoutElement* space = nullptr;
  std::shared_ptr<engine::LayoutTemplate> itemTemplate;
  std::shared_ptr<ModLooks> looks;
  float itemHeight = 288;
  float itemWidth = 1032;
  float wideAspect = 1.2f;
  float spacing = 24;
  int margin = 1;

  std::vector<Slot> items;
  int first = 0;
  int last = -1;
  float lastOffset = -1;
  float lastViewHeight = -1;
  float lastViewWidth = -1;
  int columns = 1;
};

}  // namespace app
