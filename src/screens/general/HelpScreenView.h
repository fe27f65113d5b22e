#pragma once
// The help screen's elements beyond the close button: the button that opens the privacy policy.
// The instructions themselves are layout content.
#include "framework/BaseScreenViewWithClose.h"

namespace engine {
class Button;
}

namespace app {

class HelpScreenView : public BaseScreenViewWithClose {
 public:
  engine::Button* PolicyBtn() const { return policyBtn; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;

 private:
  engine::Button* policyBtn = nullptr;
};

}  // namespace app
