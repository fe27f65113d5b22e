#pragma once
// The supported-versions popup's element: the text with the game versions of one mod.
#include "framework/BaseScreenViewWithClose.h"

namespace engine {
class Label;
}

namespace app {

class VersionsPopupView : public BaseScreenViewWithClose {
 public:
  engine::Label* VersionsText() const { return versionsText; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;

 private:
  engine::Label* versionsText = nullptr;
};

}  // namespace app
