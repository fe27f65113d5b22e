#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

bool IsUnder(const SceneObject* object, const SceneObject& ancestor) {
  for (const SceneObject* o = object; o; o = o->Parent()) {
    if (o == &ancestor) return true;
  }
  return false;
}

// Searches down from the root and compares addresses only. The target is not dereferenced, so it
// may point to an object that no longer exists.
bool InTree(const SceneObject& root, const SceneObject* target) {
  if (&root == target) return true;
  for (const auto& child : root.Children()) {
    if (InTree(*child, target)) return true;
  }
  return false;
}

Selectable* InteractiveSelectable(const SceneObject& object) {
  for (const auto& component : object.Components()) {
    if (auto* selectable = dynamic_cast<Selectable*>(component.get()); selectable && selectable->IsInteractive()) {
      return selectable;
    }
  }
  return nullptr;
}

HorizontalScrollSnap* ActivePager(const SceneObject& object) {
  auto* pager = object.GetComponent<HorizontalScrollSnap>();
  // A pager with one panel has nowhere to turn, so it does not count as focusable.
  return pager && pager->IsActiveAndEnabled() && pager->PanelCount() > 1 ? pager : nullptr;
}

bool IsFocusable(const SceneObject& object) {
  return object.ActiveInHierarchy() && (InteractiveSelectable(object) || ActivePager(object));
}

const Canvas* RootCanvasOf(const SceneObject& object) {
  const Canvas* root = nullptr;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    // Nested canvases are passed over because only a root canvas takes its scale and height from
    // the screen.
    if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) root = canvas;
  }
  return root;
}

// The nearest clipping ancestor (a scroll view's viewport), not the object itself.
RectTransform* MaskAncestor(const SceneObject& object) {
  for (const SceneObject* o = object.Parent(); o; o = o->Parent()) {
    auto* rect = o->GetComponent<RectTransform>();
    if (rect && rect->Parts().mask && rect->Parts().mask->Enabled()) return rect;
  }
  return nullptr;
}

// A group the arrows move within: a layout group's, a toggle group's or a scroll view's content.
const SceneObject* ArrowGroupOf(const SceneObject& object) {
  // The search starts at the parent and stops at the first match, so the innermost group wins.
  for (const SceneObject* o = object.Parent(); o; o = o->Parent()) {
    auto* rect = o->GetComponent<RectTransform>();
    if ((rect && rect->Parts().group) || o->GetComponent<ToggleGroup>()) return o;
    auto* scroll = o->GetComponentInParent<ScrollRect>();
    // A scroll view's content is recognised from below: the scroll view found from here must name
    // this very rectangle as its content.
    if (rect && scroll && scroll->Content() == rect) return o;
  }
  return nullptr;
}

void Collect(SceneObject& object, std::vector<SceneObject*>& out) {
  // An inactive object ends the descent, so its whole subtree is skipped.
  if (!object.ActiveInHierarchy()) return;
  if (IsFocusable(object)) out.push_back(&object);
  for (const auto& child : object.Children()) Collect(*child, out);
}

Rect ScreenRectOf(const SceneObject& object) {
  const Canvas* canvas = RootCanvasOf(object);
  auto* rect = object.GetComponent<RectTransform>();
  if (!canvas || !rect) return {};
  return canvas->CanvasToScreen(rect->WorldRect());
}

// Rows top to bottom (an element whose middle lies within a row's first element's height joins
// that row), each row left to right.
template <class T>
void SortInReadingOrder(std::vector<std::pair<T, Rect>>& items) {
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.second.y < b.second.y; });
  // Window y grows downward. Take A from y 0 to 40, B with top 10 and middle 30, and C with top 35
  // and middle 55: B joins A's row because 30 <= 40, while C starts the next row.
  for (std::size_t start = 0; start < items.size();) {
    // The first element alone fixes the row's bottom; a taller element that joins later does not
    // stretch the row.
    const float rowBottom = items[start].second.yMax();
    std::size_t end = start + 1;
    while (end < items.size() && items[end].second.Center().y <= rowBottom) ++end;
    std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(start), items.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
    start = end;
  }
}

// The elements of a scroll view take their turn where the scroll view stands on the page (what is
// scrolled away below it still comes before the menu bar under it), in their own order inside.
void SortForTab(std::vector<SceneObject*>& objects) {
  std::vector<std::pair<RectTransform*, Rect>> blocks;
  std::vector<std::pair<SceneObject*, RectTransform*>> blockOf;
  for (SceneObject* o : objects) {
    RectTransform* outer = nullptr;
    // Nested masks collapse to the outermost one, so a scroll view inside another is ordered
    // within the outer view's block.
    for (RectTransform* mask = MaskAncestor(*o); mask; mask = MaskAncestor(mask->Object())) outer = mask;
    blockOf.emplace_back(o, outer);
    bool known = std::any_of(blocks.begin(), blocks.end(), [&](const auto& b) { return b.first == outer && outer; });
    if (outer && !known) blocks.emplace_back(outer, ScreenRectOf(outer->Object()));
  }
  std::vector<std::pair<SceneObject*, Rect>> units;  // a single element, or the first of a block
  for (const auto& [o, outer] : blockOf) {
    if (!outer) units.emplace_back(o, ScreenRectOf(*o));
  }
  // A block is entered under its mask's own object, which the loop below looks up again to expand
  // the block into its members.
  for (const auto& [mask, rect] : blocks) units.emplace_back(&mask->Object(), rect);
  SortInReadingOrder(units);
  std::vector<SceneObject*> ordered;
  for (const auto& [unit, rect] : units) {
    // A named copy: clang 14 cannot capture a structured binding.
    SceneObject* const unitObject = unit;
    auto block =
        std::find_if(blocks.begin(), blocks.end(), [&](const auto& b) { return &b.first->Object() == unitObject; });
    if (block == blocks.end()) {
      ordered.push_back(unit);
      continue;
    }
    std::vector<std::pair<SceneObject*, Rect>> members;
    for (const auto& [o, outer] : blockOf) {
      if (outer == block->first) members.emplace_back(o, ScreenRectOf(*o));
    }
    // Members are sorted by their full rectangles, not their visible parts, so items scrolled off
    // the top come first and those below the view come last.
    SortInReadingOrder(members);
    for (const auto& member : members) ordered.push_back(member.first);
  }
  objects = std::move(ordered);
}

// Whether the group is a grid (cards side by side in more than one row) around the focused
// element: another member shares its row and another lies in a different row. There Up and Down
// move by rows; a single row or column keeps moving one by one.
bool InGrid(const std::vector<SceneObject*>& members, const SceneObject& focused) {
  const Rect own = ScreenRectOf(focused);
  bool sharesRow = false, otherRow = false;
  for (const SceneObject* o : members) {
    if (o == &focused) continue;
    float middle = ScreenRectOf(*o).Center().y;
    (middle >= own.y && middle <= own.yMax() ? sharesRow : otherRow) = true;
  }
  return sharesRow && otherRow;
}

// In a grid, the member of the nearest row above (`up`) or below, closest in column; null outside
// a grid or past its edge.
SceneObject* RowNeighbour(const std::vector<SceneObject*>& members, const SceneObject& focused, bool up) {
  if (!InGrid(members, focused)) return nullptr;
  const Rect own = ScreenRectOf(focused);
  SceneObject* best = nullptr;
  float bestRow = 0, bestColumn = 0;
  for (SceneObject* o : members) {
    if (o == &focused) continue;
    Rect rect = ScreenRectOf(*o);
    float middle = rect.Center().y;
    // Window pixels: y grows downwards.
    if (up ? middle >= own.y : middle <= own.yMax()) continue;
    float row = std::abs(middle - own.Center().y);
    float column = std::abs(rect.Center().x - own.Center().x);
    if (!best || row < bestRow - 0.5f || (row <= bestRow + 0.5f && column < bestColumn)) {
      best = o;
      bestRow = row;
      bestColumn = column;
    }
  }
  return best;
}

}  // namespace

bool FocusNavigator::Reachable(const SceneObject& object) const { return Reachable(object, nullptr); }

bool FocusNavigator::Reachable(const SceneObject& object, HitCache* cache) const {
  if (!IsFocusable(object)) return false;
  const Canvas* canvas = RootCanvasOf(object);
  auto* rect = object.GetComponent<RectTransform>();
  if (!canvas || !canvas->IsActiveAndEnabled() || !rect) return false;
  Rect own = rect->WorldRect();
  // An element without area offers nothing to press, and this is settled before the costlier
  // raycast.
  if (own.width <= 0 || own.height <= 0) return false;
  // The point the pointer would press: the element's middle, or for an element of a scroll view
  // the nearest point inside the viewport, which then only has to belong to that scroll view.
  Vec2 point;
  const SceneObject* scope = &object;
  if (const RectTransform* mask = MaskAncestor(object)) {
    Rect region = ui.VisibleRect(*mask);
    // The clamp below stays 1 unit inside each edge. A region 2 units wide or less would leave no
    // room between its bounds, or even swap them.
    if (region.width <= 2 || region.height <= 2) return false;
    Vec2 c = own.Center();
    // If the region spans y 100 to 500 and the element's middle is at 50, the point lands at 101,
    // just inside the viewport.
    point = {Clamp(c.x, region.xMin() + 1, region.xMax() - 1), Clamp(c.y, region.yMin() + 1, region.yMax() - 1)};
    scope = &mask->Object();
  } else {
    Rect visible = ui.VisibleRect(*rect);
    if (visible.width <= 0 || visible.height <= 0) return false;
    point = visible.Center();
  }
  Vec2 at = canvas->CanvasToScreen(point);
  const SceneObject* hitObject = nullptr;
  // Without a cache the default iterator is not compared, because the null check on the cache
  // comes first. A stored null is a valid answer, meaning that nothing was hit there, and is not
  // raycast again.
  if (auto known = cache ? cache->find({at.x, at.y}) : HitCache::iterator{}; cache && known != cache->end()) {
    hitObject = known->second;
  } else {
    RaycastHit hit = ui.Raycast(at);
    hitObject = hit ? &hit.graphic->Object() : nullptr;
    if (cache) cache->emplace(std::make_pair(at.x, at.y), hitObject);
  }
  // A hit on a descendant counts too, such as a label drawn on a button. A graphic outside the
  // scope, such as a popup on top, makes the object unreachable.
  return hitObject && IsUnder(hitObject, *scope);
}

std::vector<SceneObject*> FocusNavigator::Candidates() const {
  std::vector<SceneObject*> all;
  for (Canvas* canvas : ui.Canvases()) Collect(canvas->Object(), all);
  // The cache lives for this call only, since scrolling or a popup can change what lies under a
  // point.
  HitCache hits;
  std::erase_if(all, [&](SceneObject* o) { return !Reachable(*o, &hits); });
  SortForTab(all);
  return all;
}

void FocusNavigator::Focus(SceneObject* object) {
  // Reachability is not tested here; a later Validate() drops the focus if the object cannot be
  // reached.
  focused = object;
  if (object) ScrollIntoView(*object);
}

void FocusNavigator::Validate() {
  if (!focused) return;
  // The order matters: Reachable() dereferences the pointer, so InTree() must first show that the
  // object still exists in the scene.
  if (!InTree(ui.GetScene().Root(), focused) || !Reachable(*focused)) focused = nullptr;
}

bool FocusNavigator::HandleKey(const KeyEvent& key) {
  if (!key.down) return false;
  if (key.modifiers & (KeyModifier::Ctrl | KeyModifier::Alt)) return false;
  Validate();
  switch (key.keyCode) {
    case KeyCode::Tab: return Step(key.modifiers & KeyModifier::Shift ? -1 : 1);
    case KeyCode::Return: return focused ? Activate() : ActivateDefault();
    case KeyCode::Space: return Activate();
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Up:
    case KeyCode::Down: return Arrow(key.keyCode);
    case KeyCode::PageUp:
    case KeyCode::PageDown:
    case KeyCode::Home:
    case KeyCode::End: return Page(key.keyCode);
    default: return false;
  }
}

bool FocusNavigator::Step(int direction) {
  std::vector<SceneObject*> candidates = Candidates();
  if (candidates.empty()) {
    focused = nullptr;
    return false;
  }
  auto at = std::find(candidates.begin(), candidates.end(), focused);
  auto count = static_cast<std::ptrdiff_t>(candidates.size());
  std::ptrdiff_t next = 0;
  if (at == candidates.end()) {
    // With no focus in the list, Tab starts at the first element and Shift+Tab at the last.
    next = direction > 0 ? 0 : count - 1;
  } else {
    // Adding count keeps the remainder from going negative. Stepping back from index 0 of 5 gives
    // (0 - 1 + 5) % 5 = 4, the last element.
    next = ((at - candidates.begin()) + direction + count) % count;
  }
  Focus(candidates[static_cast<std::size_t>(next)]);
  return true;
}

bool FocusNavigator::Activate() {
  // A pager can hold the focus without an interactive selectable; Enter and Space then do nothing
  // and are reported as unused.
  if (!focused || !InteractiveSelectable(*focused)) return false;
  // As a tap would: whatever listens to taps on the element (a sound, a menu bar's own rule)
  // hears this one too.
  ui.Activate(*focused);
  return true;
}

bool FocusNavigator::ActivateDefault() {
  // Reachable means not under a popup, so only the popup on top can offer one.
  for (SceneObject* candidate : Candidates()) {
    if (auto* button = candidate->GetComponent<Button>(); button && button->IsDefault()) {
      ui.Activate(*candidate);
      return true;
    }
  }
  return false;
}

bool FocusNavigator::Arrow(int keyCode) {
  if (!focused) return false;
  bool horizontal = keyCode == KeyCode::Left || keyCode == KeyCode::Right;
  if (horizontal) {
    for (SceneObject* o = focused; o; o = o->Parent()) {
      if (HorizontalScrollSnap* pager = ActivePager(*o)) {
        keyCode == KeyCode::Left ? pager->PreviousPanel() : pager->NextPanel();
        return true;
      }
    }
  }
  const SceneObject* group = ArrowGroupOf(*focused);
  if (!group) return false;
  std::vector<SceneObject*> members = Candidates();
  std::erase_if(members, [&](SceneObject* o) { return !IsUnder(o, *group); });
  auto at = std::find(members.begin(), members.end(), focused);
  if (at == members.end()) return false;
  bool back = keyCode == KeyCode::Left || keyCode == KeyCode::Up;
  if (!horizontal) {
    if (SceneObject* next = RowNeighbour(members, *focused, back)) {
      Focus(next);
      return true;
    }
    // In a grid there is nothing above the first row or below the last one.
    if (InGrid(members, *focused)) return true;
  }
  if (back && at != members.begin()) {
    Focus(*(at - 1));
  } else if (!back && at + 1 != members.end()) {
    Focus(*(at + 1));
  }
  return true;
}

ScrollRect* FocusNavigator::PagingTarget() const {
  if (focused) {
    for (SceneObject* o = focused; o; o = o->Parent()) {
      if (auto* scroll = o->GetComponent<ScrollRect>(); scroll && scroll->IsActiveAndEnabled() && scroll->Vertical()) return scroll;
    }
    // A focus outside any active vertical scroll view means no target; the search for the largest
    // view is for the unfocused case only.
    return nullptr;
  }
  // Without focus: the largest vertical scroll view that the pointer could reach.
  ScrollRect* best = nullptr;
  float bestArea = 0;
  for (Canvas* canvas : ui.Canvases()) {
    for (ScrollRect* scroll : canvas->Object().GetComponentsInChildren<ScrollRect>()) {
      if (!scroll->IsActiveAndEnabled() || !scroll->Vertical() || !scroll->Content()) continue;
      Rect view = ui.VisibleRect(*scroll->ViewRect());
      float area = view.width * view.height;
      // Comparing areas first saves raycasts on smaller views. As bestArea starts at 0, a view
      // with no visible area is never chosen.
      if (area <= bestArea) continue;
      RaycastHit hit = ui.Raycast(canvas->CanvasToScreen(view.Center()));
      if (!hit || !IsUnder(&hit.graphic->Object(), scroll->Object())) continue;
      best = scroll;
      bestArea = area;
    }
  }
  return best;
}

bool FocusNavigator::Page(int keyCode) {
  ScrollRect* scroll = PagingTarget();
  if (!scroll) return false;
  // Content up (positive y) shows what lies further down.
  constexpr float Far = 1e7f;
  // A page is nine tenths of the view, so a 1000-unit view moves by 900 and keeps 100 units of
  // context.
  float page = scroll->ViewRect()->WorldRect().height * 0.9f;
  float delta = keyCode == KeyCode::PageDown ? page : keyCode == KeyCode::PageUp ? -page : keyCode == KeyCode::End ? Far : -Far;
  scroll->ScrollBy({0, delta});
  return true;
}

void FocusNavigator::ScrollIntoView(SceneObject& object) {
  auto* rect = object.GetComponent<RectTransform>();
  if (!rect) return;
  for (SceneObject* o = object.Parent(); o; o = o->Parent()) {
    auto* scroll = o->GetComponent<ScrollRect>();
    if (!scroll || !scroll->IsActiveAndEnabled() || !scroll->Content()) continue;
    // An element beside the content, not in it, does not move when this view scrolls, so the
    // search goes on outward.
    if (!IsUnder(&object, scroll->Content()->Object())) continue;
    // A pager turns with its own keys; only free scrolling views follow the focus.
    if (o->GetComponent<HorizontalScrollSnap>()) return;
    Rect view = scroll->ViewRect()->WorldRect();
    Rect item = rect->WorldRect();
    Vec2 delta;
    if (scroll->Vertical()) {
      // For a view from y 0 to 500, an item at 520 to 600 gives 500 - 600 = -100, and one at -30
      // to 50 gives 0 + 30 = 30. An item taller than the view is aligned by its top.
      if (item.yMax() > view.yMax() || item.height > view.height) {
        delta.y = view.yMax() - item.yMax();
      } else if (item.yMin() < view.yMin()) {
        delta.y = view.yMin() - item.yMin();
      }
    }
    if (scroll->Horizontal()) {
      // An item wider than the view is aligned by its left edge, where reading starts.
      if (item.xMin() < view.xMin() || item.width > view.width) {
        delta.x = view.xMin() - item.xMin();
      } else if (item.xMax() > view.xMax()) {
        delta.x = view.xMax() - item.xMax();
      }
    }
    if (delta != Vec2{}) scroll->ScrollBy(delta);
    // The nearest suitable scroll view ends the search; views further out are left as they are.
    return;
  }
}

}  // namespace engine
