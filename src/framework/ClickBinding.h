#pragma once
// One handler on one button's click. Screens attach theirs when they are shown and must take away
// exactly that handler when hidden, leaving listeners set elsewhere in place; a binding remembers
// which listener is its own. A missing button (a layout gap, reported at creation) binds nothing.
#include <utility>

#include "engine/Signal.h"
#include "engine/ui/Button.h"

namespace app {

class ClickBinding {
 public:
  void Attach(engine::Button* target, engine::Action handler) {
    Detach();
    if (!target) return;
    button = target;
    token = target->onClick.AddListener(std::move(handler));
  }

  void Detach() {
    if (button && token) button->onClick.RemoveListener(token);
    button = nullptr;
    token = 0;
  }

 private:
  engine::Button* button = nullptr;
  engine::ListenerToken token = 0;
};

}  // namespace app
