#include "engine/ui/ScrollIndicator.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void ScrollIndicator::VisitFields(FieldVisitor& visitor) {
  visitor.Field("scrollRect", scrollRect);
  visitor.Field("bar", bar);
  visitor.Field("minLength", minLength);
  visitor.Field("inset", inset);
}

// Only the bar's own rectangle changes, which nothing laid out depends on: placing it after the
// layout shows it where the content is in the very frame the content got there.
void ScrollIndicator::OnEnable() {
  if (UiSystem* ui = UiSystem::Instance(); ui && &ui->GetScene() == &GetScene()) ui->FollowLayout(*this);
}

void ScrollIndicator::OnDisable() {
  if (UiSystem* ui = UiSystem::Instance()) ui->StopFollowingLayout(*this);
}

void ScrollIndicator::OnLaidOut() {
  if (!scrollRect || !bar || !scrollRect->Content() || !scrollRect->ViewRect()) return;
  Rect content = scrollRect->ContentBounds();
  Rect shown = scrollRect->ViewBounds();
  bool overflows = content.height > shown.height + 0.5f;
  if (bar->Object().ActiveSelf() != overflows) bar->Object().SetActive(overflows);
  if (!overflows) return;
  float track = std::max(0.0f, shown.height - 2 * inset);
  float length = std::clamp(track * shown.height / content.height, std::min(minLength, track), track);
  // How far the content's top has gone above the view's top, as a share of what can be hidden.
  float scrolled = std::clamp((content.yMax() - shown.yMax()) / (content.height - shown.height), 0.0f, 1.0f);
  Vec2 position = bar->AnchoredPosition();
  position.y = -(inset + scrolled * (track - length));
  if (position != bar->AnchoredPosition()) bar->SetAnchoredPosition(position);
  Vec2 size = bar->SizeDelta();
  if (size.y != length) bar->SetSizeDelta({size.x, length});
}

}  // namespace engine
