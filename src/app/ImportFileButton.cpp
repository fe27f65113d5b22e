/*
 * Ties the button's click to ImportQueue::ChooseFiles for as long as the component is enabled;
 * without a bound queue a click is only logged.
 */
#include "app/ImportFileButton.h"

#include "app/ImportQueue.h"
#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"

namespace app {

void ImportFileButton::Inject(const engine::Container& container) { imports = container.TryResolve<ImportQueue>(); }

void ImportFileButton::OnEnable() {
  button = Object().GetComponentInChildren<engine::Button>();
  if (!button) {
    engine::Log::Error("ImportFileButton on " + Object().Name() + " has no Button");
    return;
  }
  token = button->onClick.AddListener([this] {
    engine::Log::Info("Import a file chosen");
    if (imports) imports->ChooseFiles();
  });
}

void ImportFileButton::OnDisable() {
  if (button && token) button->onClick.RemoveListener(token);
  // Zero means no listener, so a second disable removes nothing.
  token = 0;
}

}  // namespace app
