#pragma once
// One section button of the menu bar, with its active mark.
#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"
#include "framework/MenuPanelType.h"

namespace app {

class MenuPanel;
class MenuPanelButtonView;

// It also hears the taps on its toggle: a tap on the button that was already marked raises no
// toggle event, so the bar is told here.
class MenuPanelButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerClickHandler {
 public:
  MenuPanelType ButtonType() const;
  bool IsActivated() const { return isActivated; }
  void Activate(bool value) { isActivated = value; }

  void OnPointerDown(engine::PointerEventData& event) override;
  void OnPointerClick(engine::PointerEventData& event) override;
  void Inject(const engine::Container& container) override;

 protected:
  void OnCreate() override;

 private:
  MenuPanelButtonView* view = nullptr;
  MenuPanel* menuPanel = nullptr;
  bool isActivated = false;
  // Marked when the press began: a tap that marks it through the toggle is not a tap on the mark.
  bool markedAtPress = false;
};

}  // namespace app
