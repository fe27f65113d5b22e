/*
 * Registers the component types of the mod screens, list entries and library with the engine's
 * registry, each under a text name. A component class added to this area needs its own line in the
 * one function here, and its header among the includes.
 */
#include "mods/ModsComponents.h"

#include "mods/AppDescriptionScreenController.h"
#include "mods/AppDescriptionScreenView.h"
#include "mods/InstallResultScreenView.h"
#include "mods/InstallScreenController.h"
#include "mods/InstallScreenResultController.h"
#include "mods/InstallScreenView.h"
#include "mods/InstalledMark.h"
#include "mods/LibraryScreenController.h"
#include "mods/LibraryScreenView.h"
#include "mods/ModListRecycler.h"
#include "mods/ModSelectScrollViewItem.h"
#include "mods/PaginItem.h"
#include "mods/VersionsPopupController.h"
#include "mods/VersionsPopupView.h"

namespace app {

// The installer bridge is not layout data: it makes its own object on first use
// (MinecraftPlugin::Instance). The catalogue is an asset, not a component.
void RegisterModsComponents(engine::ComponentRegistry& registry) {
  // The compiler does not compare the string with the type: after a class is renamed, the old
  // string still builds, and the registered name changes only if it is edited here too.
  registry.Register<InstallScreenView>("InstallScreenView");
  registry.Register<InstallScreenController>("InstallScreenController");
  registry.Register<InstallResultScreenView>("InstallResultScreenView");
  registry.Register<InstallScreenResultController>("InstallScreenResultController");
  registry.Register<ModSelectScrollViewItem>("ModSelectScrollViewItem");
  registry.Register<ModListRecycler>("ModListRecycler");
  registry.Register<AppDescriptionScreenView>("AppDescriptionScreenView");
  registry.Register<AppDescriptionScreenController>("AppDescriptionScreenController");
  registry.Register<VersionsPopupView>("VersionsPopupView");
  registry.Register<VersionsPopupController>("VersionsPopupController");
  registry.Register<PaginItem>("PaginItem");
  registry.Register<InstalledMark>("InstalledMark");
  registry.Register<LibraryScreenController>("LibraryScreenController");
  registry.Register<LibraryScreenView>("LibraryScreenView");
  // LibraryPackScreenController, LibraryPackScreenView and LibraryLink have no header of their own
  // in the list above; their declarations arrive through the headers included there, so removing
  // one that looks unneeded can break these lines.
  registry.Register<LibraryPackScreenController>("LibraryPackScreenController");
  registry.Register<LibraryPackScreenView>("LibraryPackScreenView");
  registry.Register<LibraryLink>("LibraryLink");
}

}  // namespace app
