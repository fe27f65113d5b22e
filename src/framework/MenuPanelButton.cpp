/*
 * Tells the bar about taps on a button that was marked before the press. The press records the
 * mark, and the click tests that record and clears it, since the toggle may have set the mark in
 * between.
 */
#include "framework/MenuPanelButton.h"

#include <stdexcept>

#include "engine/Container.h"
#include "framework/MenuPanel.h"
#include "framework/MenuPanelButtonView.h"

namespace app {

void MenuPanelButton::OnCreate() { view = Object().GetComponent<MenuPanelButtonView>(); }

// The bar is optional here, so the click handler checks for null.
void MenuPanelButton::Inject(const engine::Container& container) { menuPanel = container.TryResolve<MenuPanel>(); }

void MenuPanelButton::OnPointerDown(engine::PointerEventData&) { markedAtPress = isActivated; }

void MenuPanelButton::OnPointerClick(engine::PointerEventData&) {
  if (markedAtPress && menuPanel) menuPanel->OnMarkedButtonTapped(this);
  markedAtPress = false;
}

MenuPanelType MenuPanelButton::ButtonType() const {
  // Being const, this leaves the field unfilled and repeats the lookup while view is null, so it
  // also works before OnCreate.
  const MenuPanelButtonView* found = view ? view : Object().GetComponent<MenuPanelButtonView>();
  if (!found) throw std::logic_error("Menu bar button without a MenuPanelButtonView on '" + Object().Path() + "'");
  return found->ButtonType();
}

}  // namespace app
