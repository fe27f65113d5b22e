#include "ui/framework/FrameworkComponents.h"

#include "core/GameInstaller.h"
#include "ui/framework/BaseScreen.h"
#include "ui/framework/BaseScreenController.h"
#include "ui/framework/BaseScreenControllerWithClose.h"
#include "ui/framework/BaseScreenControllerWithHeader.h"
#include "ui/framework/BaseScreenView.h"
#include "ui/framework/BaseScreenViewWithClose.h"
#include "ui/framework/BaseScreenViewWithHeader.h"
#include "ui/framework/EventToggleGroup.h"
#include "ui/framework/MenuPanel.h"
#include "ui/framework/MenuPanelButton.h"
#include "ui/framework/MenuPanelButtonView.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/WindowsManager.h"
#include "ui/framework/WindowsManagerView.h"

namespace app {

void RegisterFrameworkComponents(engine::ComponentRegistry& registry) {
  registry.Register<GameInstaller>("GameInstaller");
  registry.Register<UIPage>("UIPage");
  registry.Register<BaseScreen>("BaseScreen");
  registry.Register<BaseScreenController>("BaseScreenController");
  registry.Register<BaseScreenControllerWithClose>("BaseScreenControllerWithClose");
  registry.Register<BaseScreenControllerWithHeader>("BaseScreenControllerWithHeader");
  registry.Register<BaseScreenView>("BaseScreenView");
  registry.Register<BaseScreenViewWithClose>("BaseScreenViewWithClose");
  registry.Register<BaseScreenViewWithHeader>("BaseScreenViewWithHeader");
  registry.Register<WindowsManager>("WindowsManager");
  registry.Register<WindowsManagerView>("WindowsManagerView");
  registry.Register<MenuPanel>("MenuPanel");
  registry.Register<MenuPanelButton>("MenuPanelButton");
  registry.Register<MenuPanelButtonView>("MenuPanelButtonView");
  registry.Register<EventToggleGroup>("EventToggleGroup");
}

}  // namespace app
