/*
 * Turns a frame's input into calls on UI handlers and lays out the scene's canvases, driven by two
 * frame hooks that OnCreate installs. Input is tested against the rectangles of the last layout,
 * so a changed window size forces a new layout first. Hit tests and drawing share Walk, which
 * derives world rectangles from parent to child and narrows the clip at masks. A press is kept in
 * `pointer` from Press through Move until Release or CancelPress clears it.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/Guard.h"
#include "engine/MainLoop.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FrameSignature.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// Set by OnCreate. A system clears it only while it still points to itself, so an older system
// that goes away leaves a newer one in place.
UiSystem* instance = nullptr;

template <class Handler>
bool HasHandler(const SceneObject& object) {
  for (const auto& component : object.Components()) {
    // A disabled handler does not count, so FindHandlerObject goes on to the ancestors.
    if (component->IsActiveAndEnabled() && dynamic_cast<Handler*>(component.get())) return true;
  }
  return false;
}

// The nearest object from `from` up to the root that has a handler of one of the kinds.
template <class... Handlers>
SceneObject* FindHandlerObject(SceneObject* from) {
  for (SceneObject* o = from; o; o = o->Parent()) {
    if ((HasHandler<Handlers>(*o) || ...)) return o;
  }
  return nullptr;
}

// Calls every active handler of one kind on the object; null is allowed and does nothing. The
// handlers are gathered first, so the loop over Components() has ended before a handler can add or
// remove components.
template <class Handler, class Call>
void Execute(SceneObject* object, Call call) {
  if (!object) return;
  std::vector<Handler*> handlers;
  for (const auto& component : object->Components()) {
    if (!component->IsActiveAndEnabled()) continue;
    if (auto* handler = dynamic_cast<Handler*>(component.get())) handlers.push_back(handler);
  }
  for (Handler* handler : handlers) Guarded("UI event", [&] { call(*handler); });
}

// Compares addresses only and never reads through `target`, so it can be asked about an object
// that has since been destroyed.
bool InTree(const SceneObject& root, const SceneObject* target) {
  if (&root == target) return true;
  for (const auto& child : root.Children()) {
    if (InTree(*child, target)) return true;
  }
  return false;
}

// Checks only the component's own switch: Walk and VisibleRect have already turned away inactive
// objects before they ask.
bool IsMask(const RectTransform& rect) {
  RectMask* mask = rect.Parts().mask;
  return mask && mask->Enabled();
}

// Walks a canvas tree in draw order with each object's world rectangle and clip.
template <class Visit>
// With `snapTo`, what sits right inside a mask (a scroll view's content) is drawn at whole screen
// pixels: a scroll then moves everything in it by whole pixels, all alike, and the renderer can
// move the pixels already drawn. The shift is under a pixel; layout and hit tests keep the exact place.
void Walk(SceneObject& object, const Rect& parentRect, bool clipped, const Rect& clip, Visit& visit,
          const Canvas* snapTo = nullptr, bool insideMask = false) {
  if (!object.ActiveInHierarchy()) return;
  RectTransform* rect = object.GetComponent<RectTransform>();
  // An object without a RectTransform ends the walk for its whole subtree, as its children would
  // have no parent rectangle.
  if (!rect) return;
  Rect world = rect->WorldRectIn(parentRect);
  if (snapTo && insideMask && snapTo->ScaleFactor() > 0) {
    // Only the position is rounded, not the size. Canvas y runs up and screen y down, so the top
    // edge is rounded as a distance from the top of the screen. With scale 2 and height 1080, x
    // 10.3 becomes 21 / 2 = 10.5, and a top edge at 100.2 lies 879.6 pixels down, rounds to 880
    // and becomes 100.
    float scale = snapTo->ScaleFactor(), height = snapTo->ScreenHeight();
    world.x = std::round(world.x * scale) / scale;
    float top = (height - std::round(height - world.yMax() * scale)) / scale;
    world.y = top - world.height;
  }
  // A visitor that returns false skips the children too.
  if (!visit(object, *rect, world, clipped, clip)) return;
  bool childClipped = clipped;
  Rect childClip = clip;
  if (IsMask(*rect)) {
    // Nested masks add up: the children get the overlap of both. The mask's own element was
    // visited with the outer clip, since a mask clips its children and not itself.
    childClip = clipped ? IntersectRects(clip, world) : world;
    childClipped = true;
  }
  for (const auto& child : object.Children()) Walk(*child, world, childClipped, childClip, visit, snapTo, IsMask(*rect));
}

// The layout pass, in one go, one axis after the other: widths, then heights, so that content is
// measured at its real width (wrapped text has its real height). Along each axis, fitters size
// their elements children first (a parent that measures a child its group does not size sees the
// child's final size), then groups size and place their children parents first (a child is placed
// within its parent's final size). A fitter leaves alone an axis that its parent's group sizes.
void FitWalk(SceneObject& object, Axis axis, bool sizedByParent);
void ArrangeWalk(SceneObject& object, Axis axis);

struct LayoutParts {
  HorizontalOrVerticalLayoutGroup* group = nullptr;
  ContentSizeFitter* fitter = nullptr;
};

// A part that is missing, disabled or inactive comes back as null, so the two walks need only a
// null check.
LayoutParts ActiveLayoutParts(const SceneObject& object) {
  auto* rect = object.GetComponent<RectTransform>();
  if (!rect) return {};
  const UiParts& parts = rect->Parts();
  return {parts.group && parts.group->IsActiveAndEnabled() ? parts.group : nullptr,
          parts.fitter && parts.fitter->IsActiveAndEnabled() ? parts.fitter : nullptr};
}

void FitWalk(SceneObject& object, Axis axis, bool sizedByParent) {
  if (!object.ActiveInHierarchy()) return;
  LayoutParts parts = ActiveLayoutParts(object);
  bool groupSizes =
      parts.group && (axis == Axis::Horizontal ? parts.group->ChildControlWidth() : parts.group->ChildControlHeight());
  // The flag holds for one axis and one level. Under a group that controls width but not height, a
  // child's fitter is skipped in the horizontal pass and runs in the vertical one; a child that
  // the layout ignores keeps its fitter on both axes.
  for (const auto& child : object.Children()) FitWalk(*child, axis, groupSizes && !IgnoredByLayout(*child));
  if (parts.fitter && !sizedByParent) parts.fitter->FitAlong(axis);
}

void ArrangeWalk(SceneObject& object, Axis axis) {
  if (!object.ActiveInHierarchy()) return;
  // The group must run before the descent: it sets the children's sizes, which their own groups
  // then divide up.
  if (LayoutParts parts = ActiveLayoutParts(object); parts.group) parts.group->ArrangeAlong(axis);
  for (const auto& child : object.Children()) ArrangeWalk(*child, axis);
}

}  // namespace

// The token is shared with the frame hooks. It is set to null when the system is destroyed, so a
// hook that outlives the system finds null.
UiSystem::UiSystem() : alive(std::make_shared<UiSystem*>(this)) {}

UiSystem::~UiSystem() {
  *alive = nullptr;
  if (instance == this) instance = nullptr;
}

UiSystem* UiSystem::Instance() { return instance; }

void UiSystem::OnCreate() {
  instance = this;
  MainLoop* loop = &Loop();
  // The hooks hold the token and the loop but not `this`, which may be gone by the time they run.
  std::shared_ptr<UiSystem*> token = alive;
  loop->AddFrameHook(FramePhase::UiEvents, [token, loop] {
    if (*token && (*token)->IsActiveAndEnabled()) (*token)->ProcessInput(loop->GetInput());
  });
  loop->AddFrameHook(FramePhase::Layout, [token] {
    if (*token && (*token)->IsActiveAndEnabled()) (*token)->RebuildLayout();
  });
}

void UiSystem::OnDestroy() {
  *alive = nullptr;
  if (instance == this) instance = nullptr;
}

// Sorts by sorting order, then by place in the tree. The place is the path of sibling indexes from
// the root, compared element by element, with a shorter path before its own extensions: {0, 2}
// comes before {0, 2, 1}, and that before {1}. So a canvas is drawn before those nested deeper on
// its path.
std::vector<Canvas*> UiSystem::Canvases() const {
  struct Entry {
    Canvas* canvas;
    std::vector<std::size_t> treeOrder;
  };
  std::vector<Entry> entries;
  const Scene& scene = GetScene();
  for (Canvas* canvas : Canvas::EnabledCanvases()) {
    if (&canvas->GetScene() != &scene || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
    Entry entry{canvas, {}};
    for (const SceneObject* o = &canvas->Object(); o->Parent(); o = o->Parent()) entry.treeOrder.push_back(o->SiblingIndex());
    // The indexes were collected from the canvas upwards, but the comparison needs the one nearest
    // the root first.
    std::reverse(entry.treeOrder.begin(), entry.treeOrder.end());
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->SortingOrder() != b.canvas->SortingOrder()) return a.canvas->SortingOrder() < b.canvas->SortingOrder();
    return a.treeOrder < b.treeOrder;
  });
  std::vector<Canvas*> canvases;
  for (const Entry& entry : entries) canvases.push_back(entry.canvas);
  return canvases;
}

void UiSystem::RebuildLayout() {
  // ProcessInput compares this with the current window size to see whether the layout is out of
  // date.
  laidOutScreen = {Screen().width, Screen().height};
  auto layOut = [this] {
    // The canvases are looked up anew in each pass, so one that a listener switches on takes part
    // in the second pass.
    for (Canvas* canvas : Canvases()) {
      canvas->UpdateFromScreen(Screen());
      for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        FitWalk(canvas->Object(), axis, false);
        ArrangeWalk(canvas->Object(), axis);
      }
    }
  };
  layOut();
  if (!placeAfterLayout.empty()) {
    // Requests made while these run wait for the next layout.
    std::vector<LaidOutListener*> placing = std::move(placeAfterLayout);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before listeners
    // can add to it.
    placeAfterLayout.clear();
    for (LaidOutListener* listener : placing) listener->OnLaidOut();
    layOut();
  }
  // A copy: a follower may stop following while it places itself.
  std::vector<LaidOutListener*> following = followers;
  for (LaidOutListener* listener : following) {
    // Looks in the live list, so a follower removed by an earlier one in this round is not called.
    // One added during the round waits for the next layout.
    if (std::find(followers.begin(), followers.end(), listener) != followers.end()) listener->OnLaidOut();
  }
}

void UiSystem::FollowLayout(LaidOutListener& listener) {
  // Adding a listener twice has no effect, so it is called once per layout and one
  // StopFollowingLayout is enough to remove it.
  if (std::find(followers.begin(), followers.end(), &listener) == followers.end()) followers.push_back(&listener);
}

void UiSystem::StopFollowingLayout(const LaidOutListener& listener) { std::erase(followers, &listener); }

void UiSystem::PlaceAfterLayout(LaidOutListener& listener) {
  if (std::find(placeAfterLayout.begin(), placeAfterLayout.end(), &listener) == placeAfterLayout.end()) {
    placeAfterLayout.push_back(&listener);
  }
}

void UiSystem::CancelPlaceAfterLayout(const LaidOutListener& listener) {
  std::erase(placeAfterLayout, &listener);
}

// Tries the canvases from the topmost down and stops at the first with a hit. Within a canvas the
// walk goes in draw order and each match replaces the one before, so the last one drawn wins.
RaycastHit UiSystem::Raycast(Vec2 windowPosition) const {
  auto canvases = Canvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    // Each canvas may have its own scale, so the point is converted for each.
    Vec2 point = canvas->ScreenToCanvas(windowPosition);
    RaycastHit hit;
    auto visit = [&](SceneObject&, RectTransform& rect, const Rect& world, bool clipped, const Rect& clip) {
      // Outside the clip the whole subtree can be skipped, because clips only shrink further down.
      // Outside the element's own rectangle the walk must go on, since children may stick out of
      // their parent.
      if (clipped && !clip.Contains(point)) return false;
      if (!world.Contains(point)) return true;
      for (Graphic* graphic : rect.Parts().graphics) {
        if (graphic->IsActiveAndEnabled() && graphic->RaycastTarget()) hit = {graphic, canvas, point};
      }
      return true;
    };
    Walk(canvas->Object(), Rect{}, false, Rect{}, visit);
    if (hit) return hit;
  }
  return {};
}

void UiSystem::ForEachDrawItem(const std::function<void(const DrawItem&)>& draw) const {
  for (Canvas* canvas : Canvases()) {
    auto visit = [&](SceneObject& object, RectTransform& rect, const Rect& world, bool clipped, const Rect& clip) {
      // An element wholly outside its clip is not drawn (its children may still be inside).
      if (clipped) {
        Rect inside = IntersectRects(clip, world);
        if (inside.width <= 0 || inside.height <= 0) return true;
      }
      for (const Graphic* graphic : rect.Parts().graphics) {
        if (!graphic->IsActiveAndEnabled()) continue;
        DrawItem item;
        item.object = &object;
        item.rect = &rect;
        item.graphic = graphic;
        // The casts give null for a graphic of another kind, which is how users of the item tell
        // images from labels.
        item.image = dynamic_cast<const Image*>(graphic);
        item.label = dynamic_cast<const Label*>(graphic);
        item.canvas = canvas;
        item.worldRect = world;
        item.clipped = clipped;
        item.clipRect = clip;
        item.color = graphic->EffectiveColor();
        draw(item);
      }
      return true;
    };
    // Passing the canvas as `snapTo` turns on pixel snapping, which Raycast leaves off.
    Walk(canvas->Object(), Rect{}, false, Rect{}, visit, canvas);
  }
}

void UiSystem::Invalidate() { engine::Invalidate(); }

// Feeds the hash with what decides the picture. A new property that changes how an image or label
// is drawn must be added here too, or a change to it alone leaves the digest as it was.
std::uint64_t UiSystem::DrawSignature() const {
  SignatureHasher hash;
  hash.Add(Screen().width);
  hash.Add(Screen().height);
  ForEachDrawItem([&](const DrawItem& item) {
    hash.Add(item.graphic);
    hash.Add(item.worldRect);
    hash.Add(item.clipped);
    // An unclipped item's clip rectangle has no effect on the picture, so it is left out.
    if (item.clipped) hash.Add(item.clipRect);
    hash.Add(item.color);
    hash.Add(item.canvas->ScaleFactor());
    if (item.image) {
      if (const Sprite* sprite = item.image->GetSprite().get()) {
        hash.Add(std::string_view(sprite->texture));
        hash.Add(sprite->rect);
        hash.Add(sprite->border);
      }
      hash.Add(item.image->Type());
      hash.Add(item.image->PreserveAspect());
      hash.Add(item.image->FillCenter());
    }
    if (item.label) {
      hash.Add(std::string_view(item.label->Text()));
      hash.Add(item.label->FontSize());
      hash.Add(item.label->Bold());
      hash.Add(item.label->Alignment());
      hash.Add(item.label->Wrap());
      hash.Add(item.label->RichText());
      hash.Add(item.label->LineSpacing());
    }
  });
  return hash.Value();
}

std::vector<DrawItem> UiSystem::CollectDrawList() const {
  std::vector<DrawItem> items;
  ForEachDrawItem([&](const DrawItem& item) { items.push_back(item); });
  return items;
}

// Starts from the full rectangle and cuts it by each enabled mask above the element, then by the
// root canvas. An element spanning x 0 to 100 under a mask spanning 50 to 200 keeps 50 to 100. The
// element's own mask is not applied, as it clips only children.
Rect UiSystem::VisibleRect(const RectTransform& rect) const {
  if (!rect.Object().ActiveInHierarchy()) return {};
  Rect visible = rect.WorldRect();
  const Canvas* canvas = nullptr;
  for (SceneObject* o = rect.Object().Parent(); o; o = o->Parent()) {
    if (auto* mask = o->GetComponent<RectTransform>(); mask && IsMask(*mask)) {
      visible = IntersectRects(visible, mask->WorldRect());
    }
    if (auto* c = o->GetComponent<Canvas>(); c && c->IsRootCanvas()) canvas = c;
  }
  if (auto* own = rect.Object().GetComponent<Canvas>(); own && own->IsRootCanvas()) canvas = own;
  if (!canvas || !canvas->IsActiveAndEnabled()) return {};
  if (canvas->GetRectTransform()) visible = IntersectRects(visible, canvas->GetRectTransform()->WorldRect());
  return visible;
}

Rect UiSystem::VisibleScreenRect(const SceneObject& object) const {
  auto* rect = object.GetComponent<RectTransform>();
  if (!rect) return {};
  const Canvas* canvas = nullptr;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    if (auto* c = o->GetComponent<Canvas>(); c && c->IsRootCanvas()) canvas = c;
  }
  Rect visible = VisibleRect(*rect);
  // Tested before the conversion, so a clipped element gives a plain zero rectangle and not an
  // empty one at some position.
  if (!canvas || visible.width <= 0 || visible.height <= 0) return {};
  return canvas->CanvasToScreen(visible);
}

bool UiSystem::IsVisible(const Graphic& graphic) const {
  if (!graphic.IsActiveAndEnabled() || graphic.EffectiveColor().a <= 0) return false;
  RectTransform* rect = graphic.GetRectTransform();
  if (!rect) return false;
  Rect visible = VisibleRect(*rect);
  return visible.width > 0 && visible.height > 0;
}

void UiSystem::ProcessInput(const Input& input) {
  if (pressActive) {
    // An object destroyed since the press takes no further events.
    SceneObject& root = GetScene().Root();
    // These pointers may refer to destroyed objects, so they are checked by address before
    // anything uses them.
    if (pointer.pointerPress && !InTree(root, pointer.pointerPress)) pointer.pointerPress = nullptr;
    if (pointer.pointerDrag && !InTree(root, pointer.pointerDrag)) pointer.pointerDrag = nullptr;
    if (pointer.hit && !InTree(root, pointer.hit)) pointer.hit = nullptr;
  }
  // A press that arrives with a resize is in the new window's pixels: a canvas still laid out for
  // the old size would map it somewhere else, or off the canvas.
  if (laidOutScreen.x >= 0 && (laidOutScreen.x != Screen().width || laidOutScreen.y != Screen().height)) RebuildLayout();
  for (const PointerEvent& event : input.PointerEvents()) ProcessPointer(event);
  if (input.Wheel() != 0) ProcessWheel(input.PointerPosition(), input.Wheel());
  bool keysHere = true;
  if (keyboardElsewhere) Guarded("Overlay keyboard", [&] { keysHere = !keyboardElsewhere(); });
  if (keysHere) {
    for (const KeyEvent& key : input.KeyEvents()) ProcessKey(key);
  }
  focus.Validate();
  if (trackHover) {
    if (!input.PointerEvents().empty()) pointerInside = true;
    // Runs even in frames without pointer events, so the hover follows when elements move under a
    // resting mouse.
    UpdateHover(input.PointerPosition());
  }
  // Comes last, when focus and hover are both settled, so the serial rises at most once per call.
  NoteInteraction();
}

void UiSystem::ProcessKey(const KeyEvent& key) { focus.HandleKey(key); }

void UiSystem::Activate(SceneObject& object) {
  // Uses event data of its own, so a real press in progress in `pointer` is not disturbed.
  // Handlers are called on `object` itself, with no search towards the root.
  PointerEventData data;
  if (auto* rect = object.GetComponent<RectTransform>()) data.position = data.pressPosition = rect->WorldRect().Center();
  data.hit = &object;
  data.pointerPress = &object;
  Execute<IPointerDownHandler>(&object, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  Execute<IPointerUpHandler>(&object, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  Execute<IPointerClickHandler>(&object, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

void UiSystem::UpdateHover(Vec2 windowPosition) {
  SceneObject* over = nullptr;
  bool covered = false;
  if (overlayCovers) Guarded("Overlay hover", [&] { covered = overlayCovers(windowPosition); });
  if (pointerInside && !covered) {
    RaycastHit hit = Raycast(windowPosition);
    for (SceneObject* o = hit ? &hit.graphic->Object() : nullptr; o; o = o->Parent()) {
      auto* selectable = o->GetComponent<Selectable>();
      // A selectable that is not interactive is passed over and the search goes on to its
      // ancestors.
      if (selectable && selectable->IsInteractive()) {
        over = o;
        break;
      }
    }
  }
  hovered = over;
}

void UiSystem::NoteInteraction() {
  if (focus.Focused() == lastFocused && hovered == lastHovered) return;
  lastFocused = focus.Focused();
  lastHovered = hovered;
  ++interactionSerial;
}

void UiSystem::ProcessPointer(const PointerEvent& event) {
  bool claimed = false;
  if (overlayClaims) Guarded("Overlay input", [&] { claimed = overlayClaims(event); });
  switch (event.phase) {
    case PointerPhase::Down:
      if (claimed) {
        // Stays set until the release, so the moves and the release of this press are dropped even
        // if the overlay does not claim them itself.
        pressClaimed = true;
        return;
      }
      Press(event);
      return;
    case PointerPhase::Move:
      if (pressClaimed || claimed) return;
      Move(event);
      return;
    case PointerPhase::Up:
      if (pressClaimed) {
        pressClaimed = false;
        return;
      }
      if (claimed) {
        // The UI had the press but the overlay takes its release: the handlers still get their
        // pointer up, and there is no click.
        CancelPress();
        return;
      }
      Release(event);
      return;
  }
}

void UiSystem::FillPosition(const PointerEvent& event) {
  // During a press the canvas that was hit stays in use, so position and delta keep one scale even
  // when the pointer moves over another canvas. Without one, the topmost canvas is used, or raw
  // window pixels when there is none.
  const Canvas* canvas = pointer.canvas;
  if (!canvas) {
    auto canvases = Canvases();
    if (!canvases.empty()) canvas = canvases.back();
  }
  Vec2 position = canvas ? canvas->ScreenToCanvas(event.position) : event.position;
  // Must come before the position is overwritten, as it needs the previous one.
  pointer.delta = position - pointer.position;
  pointer.position = position;
  pointer.screenPosition = event.position;
}

void UiSystem::Press(const PointerEvent& event) {
  // A second press without a release between them first ends the old one, so its handlers still
  // get their pointer up.
  if (pressActive) Release(event);
  RaycastHit hit = Raycast(event.position);
  pointer = {};
  pointer.canvas = hit.canvas;
  FillPosition(event);
  // FillPosition measured the delta from the freshly reset position, which is no real movement.
  pointer.delta = {};
  pointer.pressPosition = pointer.position;
  pointer.hit = hit.graphic ? &hit.graphic->Object() : nullptr;
  pressActive = true;
  // An object with only a click handler is found as well; it gets no down event but can be clicked
  // on release.
  pointer.pointerPress = FindHandlerObject<IPointerDownHandler, IPointerClickHandler>(pointer.hit);
  Execute<IPointerDownHandler>(pointer.pointerPress, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer); });
  // Searched separately from the press, so a button inside a scroll view can take the press while
  // the scroll view takes the drag. If a down handler cancels the press, `hit` is null by now and
  // no drag target is found.
  pointer.pointerDrag = FindHandlerObject<IBeginDragHandler, IDragHandler, IEndDragHandler>(pointer.hit);
  Execute<IInitializePotentialDragHandler>(pointer.pointerDrag,
                                           [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pointer); });
}

void UiSystem::Move(const PointerEvent& event) {
  if (!pressActive) return;
  FillPosition(event);
  // The distance counts from the press point and the limit is included: with 12, a move from (100,
  // 100) to (100, 112) starts a drag and one to (100, 111) does not. Without a drag target no drag
  // starts, so the press can still end in a click.
  if (!pointer.dragging && pointer.pointerDrag && (pointer.position - pointer.pressPosition).Length() >= dragThreshold) {
    pointer.dragging = true;
    Execute<IBeginDragHandler>(pointer.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer); });
    if (pointer.pointerPress != pointer.pointerDrag) {
      // The press became a drag of something else: it ends without a click.
      SceneObject* press = pointer.pointerPress;
      // Cleared first, so that Release does not send a second pointer up.
      pointer.pointerPress = nullptr;
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
    }
  }
  // The move that starts the drag also delivers its first OnDrag, right after OnBeginDrag.
  if (pointer.dragging) Execute<IDragHandler>(pointer.pointerDrag, [&](IDragHandler& h) { h.OnDrag(pointer); });
}

// Handlers are called in the order up, click, end drag; the press state is cleared only after
// them, so they still see the press data.
void UiSystem::Release(const PointerEvent& event) {
  if (!pressActive) return;
  FillPosition(event);
  SceneObject* press = pointer.pointerPress;
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
  if (press && !pointer.dragging) {
    RaycastHit hit = Raycast(event.position);
    // Compares handler objects, not graphics: a press on a button's label and a release on its
    // icon still make a click.
    SceneObject* over = FindHandlerObject<IPointerDownHandler, IPointerClickHandler>(hit ? &hit.graphic->Object() : nullptr);
    if (over == press) Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer); });
  }
  if (pointer.dragging) Execute<IEndDragHandler>(pointer.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(pointer); });
  pressActive = false;
  pointer = {};
}

// Ends the press like Release, but keeps the last position and sends no click. A running drag
// still gets its OnEndDrag.
void UiSystem::CancelPress() {
  if (!pressActive) return;
  Execute<IPointerUpHandler>(pointer.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
  if (pointer.dragging) Execute<IEndDragHandler>(pointer.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(pointer); });
  pressActive = false;
  pointer = {};
}

void UiSystem::ProcessWheel(Vec2 windowPosition, float delta) {
  RaycastHit hit = Raycast(windowPosition);
  if (!hit) return;
  PointerEventData data;
  data.canvas = hit.canvas;
  data.position = hit.canvasPosition;
  data.screenPosition = windowPosition;
  data.scrollDelta = delta;
  data.hit = &hit.graphic->Object();
  // Only the nearest object with a scroll handler gets the wheel, so an inner scroll view keeps it
  // from an outer one.
  Execute<IScrollHandler>(FindHandlerObject<IScrollHandler>(data.hit), [&](IScrollHandler& h) { h.OnScroll(data); });
}

}  // namespace engine
