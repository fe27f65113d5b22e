/*
 * Fills the scene's container with its shared instances, taking components from the three scene
 * objects that VisitFields names.
 */
#include "app/GameInstaller.h"

#include "app/AppCore.h"
#include "engine/Container.h"
#include "framework/MenuPanel.h"
#include "framework/UIPageController.h"
#include "framework/WindowsManager.h"
#include "services/SoundsManager.h"
#include "services/ads/AdsManager.h"

namespace app {

void GameInstaller::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("appCore", appCore);
  visitor.Field("adsManager", adsManager);
  visitor.Field("menuPanel", menuPanel);
}

void GameInstaller::InstallBindings(engine::Container& container) {
  container.BindComponentOn<AppCore>(appCore);
  // The same core, as the lower layers know it.
  container.BindAs<ModCatalogue, AppCore>();
  container.BindAs<FirstAdRunFlag, AppCore>();
  // `appCore` stands for a scene object that carries three bound components, not for the core
  // alone, so pointing it elsewhere moves the window and sound managers too.
  container.BindComponentOn<WindowsManager>(appCore);
  container.BindComponentOn<SoundsManager>(appCore);
  container.BindComponentOn<AdsManager>(adsManager);
  container.BindComponentOn<MenuPanel>(menuPanel);
  container.BindConstructed<UIPageController>();
}

}  // namespace app
