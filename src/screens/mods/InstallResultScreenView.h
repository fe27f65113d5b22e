#pragma once
// The elements of an install screen that only leads away (back and rate-us); its back-to-mods
// button is part of the layout but no controller drives it.
#include "screens/mods/InstallScreenViewBase.h"

namespace engine {
class Button;
}

namespace app {

class InstallResultScreenView : public InstallScreenViewBase {
 public:
  engine::Button* BackToModsButton() const { return backToModsButton; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 private:
  engine::Button* backToModsButton = nullptr;
};

}  // namespace app
