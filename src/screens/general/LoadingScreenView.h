#pragma once
// The loading screen's elements: the overlay shown during the first second (it lies inside the
// screen's object, so it goes when the screen goes) and the label with the percentage.
#include "framework/BaseScreenView.h"

namespace engine {
class Label;
}

namespace app {

class LoadingScreenView : public BaseScreenView {
 public:
  engine::SceneObject* PreloaderOverlay() const { return preloaderOverlay; }
  engine::Label* ProgressText() const { return progressText; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;

 private:
  engine::SceneObject* preloaderOverlay = nullptr;
  engine::Label* progressText = nullptr;
};

}  // namespace app
