#pragma once
// One item of a picture gallery's page indicator: a small button that shows its overlay while
// selected and tells OnItemClick which page it stands for when tapped. Tapping shows only its own
// overlay; unselecting the others is up to whoever listens.
#include <functional>

#include "engine/Component.h"
#include "framework/ClickBinding.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace app {

class SoundsManager;

class PaginItem : public engine::Component {
 public:
  // Run with Id() when the item is tapped; empty unless someone sets it.
  std::function<void(int)> OnItemClick;

  int Id() const { return id; }
  void SetId(int value) { id = value; }
  void SetSelected(bool value);
  // Click sound, own overlay shown, then OnItemClick.
  void OnItemBtnClick();

  engine::Button* Button() const { return button; }
  engine::SceneObject* OverlayGo() const { return overlayGo; }

  void VisitFields(engine::FieldVisitor& visitor) override;
  void Inject(const engine::Container& container) override;

 protected:
  // Takes the button on the same object and subscribes to it.
  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::SceneObject* overlayGo = nullptr;
  int id = 0;
  SoundsManager* soundsManager = nullptr;
  engine::Button* button = nullptr;
  ClickBinding buttonBinding;
};

}  // namespace app
