#pragma once
// A view with the header's language button, which opens the settings popup (required).
#include "framework/BaseScreenView.h"

namespace engine {
class Button;
}

namespace app {

class BaseScreenViewWithHeader : public BaseScreenView {
 public:
  engine::Button* LanguageBtn() const { return languageBtn; }
  void VisitFields(engine::FieldVisitor& visitor) override;

 private:
  engine::Button* languageBtn = nullptr;
};

}  // namespace app
