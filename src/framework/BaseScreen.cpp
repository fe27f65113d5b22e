/*
 * Wires the optional close button to a click sound for as long as the object lives: the listener
 * is added at creation and removed at destruction. Showing and hiding set the blocked flag, and
 * hiding also runs the given continuation at once, before it returns.
 */
#include "framework/BaseScreen.h"

#include "engine/Container.h"
#include "engine/ui/Button.h"
#include "framework/WindowsManager.h"
#include "services/SoundsManager.h"

namespace app {

void BaseScreen::VisitFields(engine::FieldVisitor& visitor) { visitor.Field("closeButton", closeButton); }

void BaseScreen::Inject(const engine::Container& container) {
  windowsManager = &container.Resolve<WindowsManager>();
  soundsManager = &container.Resolve<SoundsManager>();
}

void BaseScreen::OnCreate() {
  if (closeButton) closeButton->onClick.AddListener([this] { OnCloseEvent(); });
}

void BaseScreen::OnDestroy() {
  // This also drops handlers that other code has put on the button.
  if (closeButton) closeButton->onClick.RemoveAllListeners();
}

void BaseScreen::OnCloseEvent() { soundsManager->PlayClick(); }

void BaseScreen::Show() { isButtonsBlocked = true; }

void BaseScreen::Hide(engine::Action onReady) {
  isButtonsBlocked = true;
  if (onReady) onReady();
}

}  // namespace app
