#pragma once
// A stand-alone base with an optional close button that only plays the click sound. A page that
// carries one tells it when the page is hidden or shown again (UIPage), which sets its blocked flag.
#include "engine/Signal.h"
#include "engine/Component.h"

namespace engine {
class Button;
}

namespace app {

class SoundsManager;
class WindowsManager;

class BaseScreen : public engine::Component {
 public:
  void Show();
  // Calls `onReady` when given; activates or deactivates nothing.
  void Hide(engine::Action onReady);

  engine::Button* CloseButton() const { return closeButton; }

  void VisitFields(engine::FieldVisitor& visitor) override;
  void Inject(const engine::Container& container) override;

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  virtual void OnCloseEvent();

  bool IsButtonsBlocked() const { return isButtonsBlocked; }
  void SetIsButtonsBlocked(bool value) { isButtonsBlocked = value; }

  WindowsManager* windowsManager = nullptr;
  SoundsManager* soundsManager = nullptr;

 private:
  engine::Button* closeButton = nullptr;
  bool isButtonsBlocked = false;
};

}  // namespace app
