#pragma once
// One entry of the mod list: tapping it opens the description screen of its mod.
#include "engine/Component.h"
#include "ui/framework/ClickBinding.h"

namespace engine {
class Button;
}

namespace app {

class SoundsManager;
class WindowsManager;

class ModSelectScrollViewItem : public engine::Component {
 public:
  int ModId() const { return modId; }
  engine::Button* DescriptionButton() const { return descriptionButton; }

  void VisitFields(engine::FieldVisitor& visitor) override;
  void Inject(const engine::Container& container) override;

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void OnDescriptionButtonClick();

  int modId = 0;
  engine::Button* descriptionButton = nullptr;
  WindowsManager* windowsManager = nullptr;
  SoundsManager* soundsManager = nullptr;
  ClickBinding descriptionBinding;
};

}  // namespace app
