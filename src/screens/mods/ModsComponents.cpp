/*
 * Makes the mod screens' components known to the registry by name, so that layouts can refer to
 * them. It has to run before a layout that uses these names is loaded.
 */
#include "screens/mods/ModsComponents.h"

#include "screens/mods/AppDescriptionScreenController.h"
#include "screens/mods/AppDescriptionScreenView.h"
#include "screens/mods/InstallResultScreenView.h"
#include "screens/mods/InstallScreenController.h"
#include "screens/mods/InstallScreenResultController.h"
#include "screens/mods/InstallScreenView.h"
#include "screens/mods/InstalledMark.h"
#include "screens/mods/LibraryScreenController.h"
#include "screens/mods/LibraryScreenView.h"
#include "screens/mods/ModListRecycler.h"
#include "screens/mods/ModSelectScrollViewItem.h"
#include "screens/mods/PaginItem.h"
#include "screens/mods/VersionsPopupController.h"
#include "screens/mods/VersionsPopupView.h"

namespace app {

// The installer bridge is not layout data: it makes its own object on first use
// (MinecraftPlugin::Instance). The catalogue is an asset, not a component.
void RegisterModsComponents(engine::ComponentRegistry& registry) {
  // Each string matches its class name exactly, even where word order differs, as in
  // InstallResultScreenView and InstallScreenResultController. Changing a string breaks the
  // layouts that use it, while renaming only the class does not.
  registry.Register<InstallScreenView>("InstallScreenView");
  registry.Register<InstallScreenController>("InstallScreenController");
  registry.Register<InstallResultScreenView>("InstallResultScreenView");
  registry.Register<InstallScreenResultController>("InstallScreenResultController");
  // ModListRecycler needs this entry too: it throws when its item template yields no
  // ModSelectScrollViewItem.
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
  registry.Register<LibraryPackScreenController>("LibraryPackScreenController");
  registry.Register<LibraryPackScreenView>("LibraryPackScreenView");
  // LibraryLink and the pack page's controller are declared in LibraryScreenController.h, which is
  // why they have no include of their own.
  registry.Register<LibraryLink>("LibraryLink");
}

}  // namespace app
