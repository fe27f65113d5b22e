#pragma once
// The elements every install screen has: back to the previous page and the store review request.
#include "framework/BaseScreenView.h"

namespace engine {
class Button;
}

namespace app {

class InstallScreenViewBase : public BaseScreenView {
 public:
  engine::Button* BackButton() const { return backButton; }
  engine::Button* RateUsButton() const { return rateUsButton; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;

 private:
  engine::Button* backButton = nullptr;
  engine::Button* rateUsButton = nullptr;
};

}  // namespace app
