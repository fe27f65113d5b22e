#pragma once
// The watch-ad offer's elements: yes, no, and a back button that acts like no.
#include "framework/BaseScreenView.h"

namespace engine {
class Button;
}

namespace app {

class WatchAdScreenView : public BaseScreenView {
 public:
  engine::Button* YesButton() const { return yesButton; }
  engine::Button* NoButton() const { return noButton; }
  engine::Button* BackButton() const { return backButton; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;

 private:
  engine::Button* yesButton = nullptr;
  engine::Button* noButton = nullptr;
  engine::Button* backButton = nullptr;
};

}  // namespace app
