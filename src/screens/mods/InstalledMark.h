#pragma once
// Shows `mark` (an "Installed" chip) while the add-on of mod `modId` is in the game. It asks
// InstalledAddons when it becomes enabled, when it is bound to another mod and when the game's
// packs changed; nothing is looked up per frame.
#include "engine/Component.h"
#include "engine/Signal.h"

namespace app {

class ModCatalogue;
class InstalledAddons;

class InstalledMark : public engine::Component {
 public:
  int ModId() const { return modId; }
  // An item or a screen that is reused for another mod rebinds its mark.
  void SetModId(int id);
  bool Shown() const;

  void VisitFields(engine::FieldVisitor& visitor) override;
  void Inject(const engine::Container& container) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Apply();

  int modId = 0;
  engine::SceneObject* mark = nullptr;
  ModCatalogue* appCore = nullptr;
  InstalledAddons* installed = nullptr;
  engine::ListenerToken changedToken = 0;
};

}  // namespace app
