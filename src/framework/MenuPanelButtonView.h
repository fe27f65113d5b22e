#pragma once
// The section a menu bar button stands for, set in the scene.
#include "engine/Component.h"
#include "framework/MenuPanelType.h"

namespace app {

class MenuPanelButtonView : public engine::Component {
 public:
  MenuPanelType ButtonType() const { return buttonType; }

  void VisitFields(engine::FieldVisitor& visitor) override { visitor.Field("buttonType", buttonType); }

 private:
  MenuPanelType buttonType = MenuPanelType::MainMenu;
};

}  // namespace app
