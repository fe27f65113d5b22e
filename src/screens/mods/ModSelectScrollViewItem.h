#pragma once
// One entry of the mod list: tapping it opens the description screen of its mod. A list that
// makes its items only for the part in view binds each to the mod it shows at the moment.
#include <string>

#include "engine/Component.h"
#include "framework/ClickBinding.h"

namespace engine {
class Button;
class Image;
class LocalizedText;
}  // namespace engine

namespace app {

struct ModLook;
class SoundsManager;
class WindowsManager;

class ModSelectScrollViewItem : public engine::Component {
 public:
  int ModId() const { return modId; }
  engine::Button* DescriptionButton() const { return descriptionButton; }

  // Shows mod `id` from now on; the object is named ModSelectScrollViewItem_<id>.
  void Bind(int id, const ModLook& look);
  static std::string ObjectName(int id) { return "ModSelectScrollViewItem_" + std::to_string(id); }

  void VisitFields(engine::FieldVisitor& visitor) override;
  void Inject(const engine::Container& container) override;

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void OnDescriptionButtonClick();

  int modId = 0;
  engine::Button* descriptionButton = nullptr;
  engine::LocalizedText* title = nullptr;
  engine::Image* picture = nullptr;
  engine::Image* icon = nullptr;
  WindowsManager* windowsManager = nullptr;
  SoundsManager* soundsManager = nullptr;
  ClickBinding descriptionBinding;
};

}  // namespace app
