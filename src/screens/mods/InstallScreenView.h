#pragma once
// The install screen's elements: the two ways to install, back to the mod list, and the
// preparation shown before them (a percentage over an overlay that covers the safe zone with the
// buttons until it ends).
#include "screens/mods/InstallScreenViewBase.h"

namespace engine {
class Button;
class Label;
class SceneObject;
}  // namespace engine

namespace app {

class InstallScreenView : public InstallScreenViewBase {
 public:
  engine::Button* InstallModButton() const { return installModButton; }
  engine::Button* InstallModManuallyButton() const { return installModManuallyButton; }
  engine::Button* BackToModsButton() const { return backToModsButton; }
  engine::Label* PrepareProgressValue() const { return prepareProgressValue; }
  engine::SceneObject* Overlay() const { return overlay; }
  engine::SceneObject* SafeZone() const { return safeZone; }

  void VisitFields(engine::FieldVisitor& visitor) override;

 protected:
  void OnCreate() override;

 private:
  engine::Button* installModButton = nullptr;
  engine::Button* installModManuallyButton = nullptr;
  engine::Button* backToModsButton = nullptr;
  engine::Label* prepareProgressValue = nullptr;
  engine::SceneObject* overlay = nullptr;
  engine::SceneObject* safeZone = nullptr;
};

}  // namespace app
