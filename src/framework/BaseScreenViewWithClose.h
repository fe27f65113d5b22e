#pragma once
// A view with a close button; one without it is valid and then has no close handling.
#include "framework/BaseScreenView.h"

namespace engine {
class Button;
}

namespace app {

class BaseScreenViewWithClose : public BaseScreenView {
 public:
  engine::Button* CloseButton() const { return closeButton; }
  void VisitFields(engine::FieldVisitor& visitor) override;

 private:
  engine::Button* closeButton = nullptr;
};

}  // namespace app
