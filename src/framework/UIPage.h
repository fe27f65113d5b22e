#pragma once
// A page: a scene object shown by activating it and hidden by deactivating it. Shown over another
// page it remembers that page in `hide`; Back returns there. Pages that are not to be seen at start
// stay active at load and hide themselves on their first frame (deactivateIsStart).
#include "engine/Component.h"

namespace app {

class UIPageController;

class UIPage : public engine::Component {
 public:
  // The page this one covered when it was last shown over a different page; target of Back.
  UIPage* hide = nullptr;
  // The page's animation, set in the scene; the pages themselves start no animation.
  engine::SceneObject* animator = nullptr;
  // While true Back does nothing; only a page animation would set it (see HideActive).
  bool isHiding = false;
  bool hideIsByEscape = false;
  bool deactivateIsStart = true;
  // While a page with this flag is on screen the back key is its alone: no other page goes back
  // (a popup shown directly over a screen, which the screen's own back would leave floating).
  bool backIsModal = false;

  // Shows this page over the current one; with `withoutHide` the current page stays visible under
  // it (overlays such as the consent screen).
  void ShowThis(bool withoutHide);
  // Activation and deactivation only; the history is not touched.
  void Show();
  void Hide();
  void Back();
  // Re-shows this page as the page being returned to.
  void ShowPrevent();
  // For a page animation that finished hiding.
  void HideActive();

  UIPageController* PageController() const { return uiPageController; }

  void VisitFields(engine::FieldVisitor& visitor) override;
  void Inject(const engine::Container& container) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  // Makes `previous` this page's way back and takes this page out of the chain below it.
  void SpliceOver(UIPage* previous);

  UIPageController* uiPageController = nullptr;
};

}  // namespace app
