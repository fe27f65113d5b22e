#pragma once
// One section button of the menu bar, with its active mark.
#include "engine/Component.h"
#include "ui/framework/MenuPanelType.h"

namespace app {

class MenuPanelButtonView;

class MenuPanelButton : public engine::Component {
 public:
  MenuPanelType ButtonType() const;
  bool IsActivated() const { return isActivated; }
  void Activate(bool value) { isActivated = value; }

 protected:
  void OnCreate() override;

 private:
  MenuPanelButtonView* view = nullptr;
  bool isActivated = false;
};

}  // namespace app
