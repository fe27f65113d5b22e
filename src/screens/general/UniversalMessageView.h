#pragma once
// The one-button message popup's elements: the message label and the confirming button.
#include "framework/BaseScreenView.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace app {

class UniversalMessageView : public BaseScreenView {
 public:
  engine::Label* MessageText() const { return messageText; }
  engine::Button* YesButton() const { return yesButton; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;

 private:
  engine::Label* messageText = nullptr;
  engine::Button* yesButton = nullptr;
};

}  // namespace app
