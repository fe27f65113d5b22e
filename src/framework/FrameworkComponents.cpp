/*
 * Registers the screen framework's component types in one call, each under a string equal to its
 * class name. Base and derived types get separate entries, so a layout can name BaseScreenView as
 * well as BaseScreenViewWithClose.
 */
#include "framework/FrameworkComponents.h"

#include "framework/BaseScreen.h"
#include "framework/BaseScreenController.h"
#include "framework/BaseScreenControllerWithClose.h"
#include "framework/BaseScreenControllerWithHeader.h"
#include "framework/BaseScreenView.h"
#include "framework/BaseScreenViewWithClose.h"
#include "framework/BaseScreenViewWithHeader.h"
#include "framework/EventToggleGroup.h"
#include "framework/MenuPanel.h"
#include "framework/MenuPanelButton.h"
#include "framework/MenuPanelButtonView.h"
#include "framework/UIPage.h"
#include "framework/WindowsManager.h"
#include "framework/WindowsManagerView.h"

namespace app {

// The strings are the keys that layout data uses, so changing one breaks layouts that name it,
// while renaming only the class does not. A new component type needs its own line here before a
// layout can refer to it. ClickBinding has no entry because it is a plain helper, not a component.
void RegisterFrameworkComponents(engine::ComponentRegistry& registry) {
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
