#pragma once
// The "Import a file…" action: a click on the button on its object or below it opens the desktop's file
// chooser (or asks for a typed path) and imports what was picked.
#include "engine/Component.h"
#include "engine/Signal.h"

namespace engine {
class Button;
}

namespace app {

class ImportQueue;

class ImportFileButton : public engine::Component {
 public:
  void Inject(const engine::Container& container) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  ImportQueue* imports = nullptr;
  engine::Button* button = nullptr;
  engine::ListenerToken token = 0;
};

}  // namespace app
