/*
 * Checks what the installer binds in the container and that the component names used in layouts
 * can be made. Two binding tests load the complete fixture scene; the third builds a bare one with
 * a component left out, to see how the failure is reported.
 */
#include <gtest/gtest.h>

#include <typeindex>
#include <vector>

#include "app/AppCore.h"
#include "app/CoreComponents.h"
#include "app/GameInstaller.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "framework/FrameworkComponents.h"
#include "framework/FrameworkFixture.h"
#include "framework/LayoutFields.h"
#include "framework/MenuPanel.h"
#include "framework/UIPageController.h"
#include "framework/WindowsManager.h"
#include "services/SoundsManager.h"
#include "services/ads/AdsManager.h"

namespace {

TEST(GameInstallerTest, RegistersTheSixSingleInstancesInOrderFromTheirObjects) {
  fixture::Scene scene;
  // Compared as a whole list, so a binding that is added, dropped or moved fails here.
  const std::vector<std::type_index> order{typeid(app::AppCore),    typeid(app::WindowsManager),
                                           typeid(app::SoundsManager), typeid(app::AdsManager),
                                           typeid(app::MenuPanel),  typeid(app::UIPageController)};
  EXPECT_EQ(scene.container.Order(), order);
  EXPECT_EQ(&scene.container.Resolve<app::AppCore>(), &scene.Get<app::AppCore>("AppCore"));
  EXPECT_EQ(&scene.container.Resolve<app::WindowsManager>(), &scene.Windows());
  EXPECT_EQ(&scene.container.Resolve<app::SoundsManager>(), &scene.Get<app::SoundsManager>("AppCore"));
  EXPECT_EQ(&scene.container.Resolve<app::AdsManager>(), &scene.Ads());
  EXPECT_EQ(&scene.container.Resolve<app::MenuPanel>(), &scene.Menu());
  // The page controller is no component of a scene object, so its default limit is checked instead
  // of its address.
  EXPECT_EQ(scene.container.Resolve<app::UIPageController>().MaxCountShowed(), 256);
}

TEST(GameInstallerTest, ConsumersHaveTheirInstancesBeforeTheirCreationStep) {
  fixture::Scene scene;
  // The screen has to note this itself while loading; afterwards both steps are over and their
  // order can no longer be seen.
  EXPECT_TRUE(scene.Get<fixture::CountingScreen>("Canvas/Screens/Main").injectedBeforeCreation);
  EXPECT_EQ(scene.Get<app::AppCore>("AppCore").GetWindowsManager(), &scene.Windows());
}

TEST(GameInstallerTest, AMissingObjectIsABindingErrorNamedInTheLog) {
  engine::LogCapture log;
  engine::MainLoop loop;
  engine::Container container;
  engine::Scene& scene = loop.GetScene();
  scene.BeginLoad();
  auto& installer = scene.Root().CreateChild("Installer").AddComponent<app::GameInstaller>();
  engine::SceneObject& core = scene.Root().CreateChild("AppCore");
  core.AddComponent<app::AppCore>();
  // The installer's field points to an object that has an AppCore but no WindowsManager.
  fixture::SetField(installer, "appCore", &core);
  scene.FinishLoad(container);
  // The window manager is missing from the core object: the container says where it looked.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no such component on 'AppCore'"));
  // AppCore comes first in the order and stays bound; the failure after it keeps the last binding
  // from being made.
  EXPECT_TRUE(container.Has<app::AppCore>());
  EXPECT_FALSE(container.Has<app::UIPageController>());
}

TEST(FrameworkComponentsTest, EveryLayoutNameMakesItsComponent) {
  engine::ComponentRegistry registry;
  app::RegisterFrameworkComponents(registry);
  app::RegisterCoreComponents(registry);
  for (const char* name : {"GameInstaller", "AppCore", "SoundsManager", "UIPage", "BaseScreen", "BaseScreenController",
                           "BaseScreenControllerWithClose", "BaseScreenControllerWithHeader", "BaseScreenView",
                           "BaseScreenViewWithClose", "BaseScreenViewWithHeader", "WindowsManager",
                           "WindowsManagerView", "MenuPanel", "MenuPanelButton", "MenuPanelButtonView",
                           "EventToggleGroup"}) {
    auto component = registry.Create(name);
    // An ASSERT, because the next check dereferences the component.
    ASSERT_NE(component, nullptr) << name;
    // Catches a name registered for another component's type, which a null check alone would let
    // pass.
    EXPECT_EQ(component->TypeName(), name);
  }
}

}  // namespace
