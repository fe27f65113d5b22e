/*
 * Keeps one scene object active exactly while a mod's add-on is installed. Enabling, rebinding and
 * the change signal all end in Apply, which works the state out afresh; the listener lives from
 * OnEnable to OnDisable.
 */
#include "screens/mods/InstalledMark.h"

#include <stdexcept>

#include "engine/Container.h"
#include "engine/SceneObject.h"
#include "services/catalogue/InstalledAddons.h"
#include "services/catalogue/ModCatalogue.h"

namespace app {

void InstalledMark::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("modId", modId);
  visitor.Field("mark", mark);
}

void InstalledMark::Inject(const engine::Container& container) {
  appCore = container.TryResolve<ModCatalogue>();
  installed = container.TryResolve<InstalledAddons>();
}

void InstalledMark::SetModId(int id) {
  modId = id;
  Apply();
}

bool InstalledMark::Shown() const { return mark && mark->ActiveSelf(); }

void InstalledMark::OnEnable() {
  if (installed && changedToken == 0) changedToken = installed->OnChanged.AddListener([this] { Apply(); });
  Apply();
}

void InstalledMark::OnDisable() {
  if (installed && changedToken != 0) installed->OnChanged.RemoveListener(changedToken);
  changedToken = 0;
}

// OnDisable may already have run by now; the zeroed token makes the second call do nothing.
void InstalledMark::OnDestroy() { OnDisable(); }

void InstalledMark::Apply() {
  if (!mark) return;
  // Stays false when a service is missing or the mod id is unknown, so the mark is hidden in
  // doubt.
  bool shown = false;
  if (appCore && installed) {
    try {
      shown = installed->IsInstalled(std::string(appCore->GetModDescription(modId).GetFileName()));
    } catch (const std::out_of_range&) {
      // A mod id outside the catalogue has no add-on to be installed.
    }
  }
  if (mark->ActiveSelf() != shown) mark->SetActive(shown);
}

}  // namespace app
