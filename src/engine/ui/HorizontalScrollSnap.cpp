#include "engine/ui/HorizontalScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/MainLoop.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

RectTransform* HorizontalScrollSnap::Content() const { return scrollRect ? scrollRect->Content() : nullptr; }

std::vector<RectTransform*> HorizontalScrollSnap::Panels() const {
  std::vector<RectTransform*> panels;
  RectTransform* content = Content();
  if (!content) return panels;
  for (const auto& child : content->Object().Children()) {
    if (!child->ActiveSelf()) continue;
    if (auto* rect = child->GetComponent<RectTransform>()) panels.push_back(rect);
  }
  return panels;
}

int HorizontalScrollSnap::PanelCount() const { return static_cast<int>(Panels().size()); }

void HorizontalScrollSnap::GoToPanel(int index) {
  int count = PanelCount();
  if (count == 0) return;
  targetPanel = std::clamp(index, 0, count - 1);
  moving = true;
}

void HorizontalScrollSnap::NextPanel() { GoToPanel(targetPanel + 1); }

void HorizontalScrollSnap::PreviousPanel() { GoToPanel(targetPanel - 1); }

// Horizontal distance from the viewport's centre to the panel's centre, in canvas units.
float HorizontalScrollSnap::PanelCentreOffset(const RectTransform& panel) const {
  RectTransform* view = scrollRect ? scrollRect->ViewRect() : nullptr;
  if (!view) return 0;
  return panel.WorldRect().Center().x - view->WorldRect().Center().x;
}

int HorizontalScrollSnap::NearestPanel() const {
  auto panels = Panels();
  int nearest = -1;
  float best = 0;
  for (std::size_t i = 0; i < panels.size(); ++i) {
    float distance = std::fabs(PanelCentreOffset(*panels[i]));
    if (nearest < 0 || distance < best) {
      nearest = static_cast<int>(i);
      best = distance;
    }
  }
  return nearest;
}

float HorizontalScrollSnap::ContentXFor(int panel) const {
  auto panels = Panels();
  RectTransform* content = Content();
  if (!content || panel < 0 || panel >= static_cast<int>(panels.size())) return content ? content->AnchoredPosition().x : 0;
  float shift = -PanelCentreOffset(*panels[static_cast<std::size_t>(panel)]);
  // A panel that cannot come to the centre (the content would leave the viewport) stops where
  // the scroll view's limits allow, so the move still ends.
  if (scrollRect && scrollRect->Movement() != MovementType::Unrestricted) shift += scrollRect->CalculateOffset({shift, 0}).x;
  return content->AnchoredPosition().x + shift;
}

float HorizontalScrollSnap::EffectReach() const {
  if (effectReach > 0) return effectReach;
  auto panels = Panels();
  if (panels.size() >= 2) {
    float reach = std::fabs(panels[1]->WorldRect().Center().x - panels[0]->WorldRect().Center().x);
    if (reach > 0) return reach;
  }
  RectTransform* view = scrollRect ? scrollRect->ViewRect() : nullptr;
  return view ? view->Size().x : 0;
}

float HorizontalScrollSnap::Displacement(const RectTransform& panel) const {
  float reach = EffectReach();
  if (reach <= 0) return 0;
  return Clamp(PanelCentreOffset(panel) / reach, -1, 1);
}

void HorizontalScrollSnap::OnBeginDrag(PointerEventData&) {
  dragging = true;
  moving = false;
}

void HorizontalScrollSnap::OnEndDrag(PointerEventData&) {
  dragging = false;
  int target = NearestPanel();
  if (target < 0) return;
  float velocity = scrollRect ? scrollRect->Velocity().x : 0;
  // A fast swipe turns at least one page in its direction.
  if (velocity < -swipeVelocityThreshold && target <= centeredPanel) target = centeredPanel + 1;
  if (velocity > swipeVelocityThreshold && target >= centeredPanel) target = centeredPanel - 1;
  if (scrollRect) scrollRect->StopMovement();
  GoToPanel(target);
}

void HorizontalScrollSnap::OnCreate() {
  if (!scrollRect) scrollRect = Object().GetComponent<ScrollRect>();
  targetPanel = centeredPanel = startingPanel;
  moving = true;
}

void HorizontalScrollSnap::OnEnable() {
  framesEnabled = 0;
  // Shown during a frame, its own frame steps start only in the next one; the picture of this one
  // already wants the panel in place.
  if (UiSystem* ui = UiSystem::Instance(); ui && &ui->GetScene() == &GetScene()) ui->PlaceAfterLayout(*this);
}

void HorizontalScrollSnap::OnDisable() {
  if (UiSystem* ui = UiSystem::Instance()) ui->CancelPlaceAfterLayout(*this);
}

void HorizontalScrollSnap::OnLaidOut() {
  if (framesEnabled == 0) Step();
}

void HorizontalScrollSnap::Arrive() {
  moving = false;
  if (targetPanel == centeredPanel) return;
  int previous = centeredPanel;
  centeredPanel = targetPanel;
  onPanelCentered.Invoke(centeredPanel, previous);
}

void HorizontalScrollSnap::OnLateUpdate() {
  // On the first frame without a layout since it was shown (a scene's first frame), lay the panels
  // out now, so that the jump to the starting panel and the effects see where they are.
  if (framesEnabled == 0 && moving) {
    if (UiSystem* ui = UiSystem::Instance(); ui && &ui->GetScene() == &GetScene()) ui->RebuildLayout();
  }
  Step();
}

void HorizontalScrollSnap::Step() {
  ++framesEnabled;
  RectTransform* content = Content();
  if (content && moving && !dragging && PanelCount() > 0) {
    targetPanel = std::clamp(targetPanel, 0, PanelCount() - 1);
    Vec2 position = content->AnchoredPosition();
    float target = ContentXFor(targetPanel);
    float step = std::min(1.0f, Loop().GetTime().deltaTime * transitionSpeed);
    // The first frame jumps to the panel instead of gliding.
    position.x = framesEnabled <= 1 ? target : position.x + (target - position.x) * step;
    if (std::fabs(target - position.x) < 0.5f) position.x = target;
    content->SetAnchoredPosition(position);
    if (position.x == target && framesEnabled > 1) Arrive();
  }
  UpdateEffects();
}

void HorizontalScrollSnap::UpdateEffects() {
  std::vector<ScrollSnapEffect*> effects;
  for (const auto& component : Object().Components()) {
    auto* effect = dynamic_cast<ScrollSnapEffect*>(component.get());
    if (effect && effect->IsActiveAndEnabled()) effects.push_back(effect);
  }
  if (effects.empty()) return;
  for (RectTransform* panel : Panels()) {
    float displacement = Displacement(*panel);
    for (ScrollSnapEffect* effect : effects) effect->OnItemUpdated(*panel, displacement);
  }
}

void HorizontalScrollSnap::VisitFields(FieldVisitor& visitor) {
  visitor.Field("scrollRect", scrollRect);
  visitor.Field("startingPanel", startingPanel);
  visitor.Field("transitionSpeed", transitionSpeed);
  visitor.Field("effectReach", effectReach);
  visitor.Field("swipeVelocityThreshold", swipeVelocityThreshold);
  visitor.Method("NextPanel");
  visitor.Method("PreviousPanel");
}

bool HorizontalScrollSnap::InvokeMethod(std::string_view method) {
  if (method == "NextPanel") {
    NextPanel();
  } else if (method == "PreviousPanel") {
    PreviousPanel();
  } else {
    return false;
  }
  return true;
}

}  // namespace engine
