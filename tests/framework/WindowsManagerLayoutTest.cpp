/*
 * Loads a small layout twice to check how the window manager's view resolves a screen named in
 * layout data. The first load names a screen that has the needed operations, and the view must
 * return that component. The second names a plain screen, and the load must fail with an error
 * that tells where and why. The two loads share the registry and the loader but have their own
 * loop and container.
 */
#include <gtest/gtest.h>

#include <string>

#include "FrameworkFixture.h"
#include "app/CoreComponents.h"
#include "engine/ComponentRegistry.h"
#include "engine/MainLoop.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UiComponents.h"
#include "framework/FrameworkComponents.h"
#include "framework/MenuPanel.h"
#include "framework/UIPageController.h"
#include "framework/WindowsManagerView.h"
#include "services/SoundsManager.h"

namespace {

// The window manager's view as layout data names it: a screen reference that the window manager
// asks more of must point at a screen that offers it.
std::string ViewLayout(const std::string& messageTarget) {
  // The target is spliced in between two raw strings as the value of universalMessageController.
  // "Message" gives a reference to an object with a MessagePopup, "Main" one to an object with
  // only the plain controller.
  return R"({"objects": [
    {"name": "Main", "components": [{"type": "UIPage"}, {"type": "BaseScreenView"}, {"type": "BaseScreenController"}]},
    {"name": "Message", "components": [{"type": "UIPage"}, {"type": "BaseScreenView"}, {"type": "MessagePopup"}]},
    {"name": "Core", "components": [{"type": "WindowsManagerView", "modSelectionScreemController": "Main",
                                     "universalMessageController": ")" +
         messageTarget + R"("}]}
  ]})";
}

// What the screens of the layout have injected; nothing here runs far enough to use them.
struct Instances {
  // The members are constructed before this body runs, so the container is given finished objects.
  // The fake is bound under the AdsManager type, since that is the type asked for, not the fake's
  // own.
  explicit Instances(engine::Container& container) {
    container.BindInstance(windows);
    container.BindInstance(sounds);
    container.BindInstance<app::AdsManager>(ads);
    container.BindInstance(menu);
    container.BindConstructed<app::UIPageController>();
  }
  app::WindowsManager windows;
  app::SoundsManager sounds;
  fixture::FakeAdsManager ads;
  app::MenuPanel menu;
};

TEST(WindowsManagerLayoutTest, AScreenReferenceMustPointAtAScreenWithTheOperationsTheWindowManagerUses) {
  engine::ComponentRegistry registry;
  engine::RegisterUiComponents(registry);
  app::RegisterCoreComponents(registry);
  app::RegisterFrameworkComponents(registry);
  fixture::RegisterFixtureComponents(registry);
  engine::LayoutLoader loader(registry);

  {
    engine::MainLoop loop;
    engine::Container container;
    Instances instances(container);
    loader.LoadText(ViewLayout("Message"), "view.json", loop.GetScene(), container);
    auto* view = loop.GetScene().Find("Core")->GetComponent<app::WindowsManagerView>();
    // The name in the layout ends up as the component on that object, not as the object itself.
    EXPECT_EQ(view->UniversalMessageController(),
              loop.GetScene().Find("Message")->GetComponent<fixture::MessagePopup>());
    EXPECT_EQ(view->ModSelectionScreenController(),
              loop.GetScene().Find("Main")->GetComponent<app::BaseScreenController>());
  }
  {
    engine::MainLoop loop;
    engine::Container container;
    Instances instances(container);
    try {
      loader.LoadText(ViewLayout("Main"), "view.json", loop.GetScene(), container);
      // Reached only if the load does not throw, which would otherwise let the test pass
      // unnoticed.
      ADD_FAILURE() << "a plain screen was accepted as the message popup";
    } catch (const engine::LayoutError& error) {
      // The error must lead a layout author to the spot: the file, the object holding the
      // reference, the field, and the type the target lacks.
      EXPECT_EQ(error.File(), "view.json");
      EXPECT_EQ(error.ObjectPath(), "Core");
      EXPECT_NE(error.FieldName().find("universalMessageController"), std::string::npos) << error.what();
      EXPECT_NE(error.Problem().find("MessagePopupHook"), std::string::npos) << error.what();
    }
    // After the failed load the object with the bad reference must not be found in the scene.
    EXPECT_EQ(loop.GetScene().Find("Core"), nullptr);
  }
}

}  // namespace
