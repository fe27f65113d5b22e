/*
 * Ties the controller and view types of four screens to the names they are looked up by. The view
 * names of the loading, settings and message screens are also the ones their controllers pass to
 * ScreenViewAs, so a rename has to be made in both places.
 */
#include "screens/general/ScreensComponents.h"

#include "screens/general/HelpScreenController.h"
#include "screens/general/HelpScreenView.h"
#include "screens/general/LoadingScreenController.h"
#include "screens/general/LoadingScreenView.h"
#include "screens/general/SettingsPageController.h"
#include "screens/general/SettingsPageView.h"
#include "screens/general/UniversalMessageController.h"
#include "screens/general/UniversalMessageView.h"

namespace app {

void RegisterScreensComponents(engine::ComponentRegistry& registry) {
  registry.Register<LoadingScreenController>("LoadingScreenController");
  registry.Register<LoadingScreenView>("LoadingScreenView");
  registry.Register<SettingsPageController>("SettingsPageController");
  registry.Register<SettingsPageView>("SettingsPageView");
  registry.Register<HelpScreenController>("HelpScreenController");
  registry.Register<HelpScreenView>("HelpScreenView");
  registry.Register<UniversalMessageController>("UniversalMessageController");
  registry.Register<UniversalMessageView>("UniversalMessageView");
}

}  // namespace app
