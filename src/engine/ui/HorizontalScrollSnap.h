#pragma once
// The snapping horizontal pager over a scroll view: its panels are the active children of the
// scroll view's content. GoToPanel moves the content smoothly until that panel's centre sits on the
// viewport's centre; a release after a drag snaps to the nearest panel (or the next one in the
// direction of a fast swipe). When the content comes to rest on a panel other than the one last
// centred, onPanelCentered(new, previous) is raised. After every move the effects on the pager's
// object get each panel with its displacement from the snap position (its horizontal distance
// from the viewport centre divided by the effect reach, clamped to -1..1).
#include <vector>

#include "engine/Signal.h"
#include "engine/ui/LaidOutListener.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect;

// A per-item effect of the pager; put it on the pager's object.
class ScrollSnapEffect : public UiBehaviour {
 public:
  virtual void OnItemUpdated(RectTransform& item, float displacement) = 0;
};

class HorizontalScrollSnap : public UiBehaviour, public IBeginDragHandler, public IEndDragHandler, public LaidOutListener {
 public:
  // (new panel, previous panel); the previous one is -1 when none was centred before.
  Signal<int, int> onPanelCentered;

  ScrollRect* GetScrollRect() const { return scrollRect; }
  void SetScrollRect(ScrollRect* value) { scrollRect = value; }
  RectTransform* Content() const;
  std::vector<RectTransform*> Panels() const;
  int PanelCount() const;

  // Starts a smooth move to panel `index` (clamped to the panels there are).
  void GoToPanel(int index);
  void NextPanel();
  void PreviousPanel();
  // The panel being moved to, or resting at.
  int TargetPanel() const { return targetPanel; }
  // The panel that was last centred (the starting panel before any move).
  int CenteredPanel() const { return centeredPanel; }
  // The panel nearest to the viewport's centre right now.
  int NearestPanel() const;
  bool IsMoving() const { return moving; }

  float TransitionSpeed() const { return transitionSpeed; }
  void SetTransitionSpeed(float value) { transitionSpeed = value; }
  // Distance at which an item's displacement reaches 1; 0 means the distance between the centres
  // of the first two panels (the viewport width with fewer panels).
  float EffectReach() const;
  void SetEffectReach(float value) { effectReach = value; }
  // The displacement that effects get for `panel` now.
  float Displacement(const RectTransform& panel) const;

  void OnBeginDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;

  void VisitFields(FieldVisitor& visitor) override;
  bool InvokeMethod(std::string_view method) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;
  // The frame it is shown in: jump to the panel and give the effects their start.
  void OnLaidOut() override;

 private:
  float ContentXFor(int panel) const;
  float PanelCentreOffset(const RectTransform& panel) const;
  void UpdateEffects();
  void Arrive();
  void Step();

  ScrollRect* scrollRect = nullptr;
  int startingPanel = 0;
  float transitionSpeed = 10;
  float effectReach = 0;
  float swipeVelocityThreshold = 600;

  int targetPanel = 0;
  int centeredPanel = 0;
  bool moving = false;
  bool dragging = false;
  int framesEnabled = 0;
};

}  // namespace engine
