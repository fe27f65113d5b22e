#include "ui/screens/ScreensComponents.h"

#include "ui/screens/HelpScreenController.h"
#include "ui/screens/HelpScreenView.h"
#include "ui/screens/LoadingScreenController.h"
#include "ui/screens/LoadingScreenView.h"
#include "ui/screens/SettingsPageController.h"
#include "ui/screens/SettingsPageView.h"
#include "ui/screens/UniversalMessageController.h"
#include "ui/screens/UniversalMessageView.h"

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
