/*
 * Tells which menu section a button stands for by asking the view on the same object.
 */
#include "ui/framework/MenuPanelButton.h"

#include <stdexcept>

#include "ui/framework/MenuPanelButtonView.h"

namespace app {

void MenuPanelButton::OnCreate() { view = Object().GetComponent<MenuPanelButtonView>(); }

MenuPanelType MenuPanelButton::ButtonType() const {
  // Looks the view up again while OnCreate has not stored it.
  const MenuPanelButtonView* found = view ? view : Object().GetComponent<MenuPanelButtonView>();
  if (!found) throw std::logic_error("Menu bar button without a MenuPanelButtonView on '" + Object().Path() + "'");
  return found->ButtonType();
}

}  // namespace app
