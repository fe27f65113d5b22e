#include "core/GameInstaller.h"

#include "ads/AdsManager.h"
#include "core/AppCore.h"
#include "core/SoundsManager.h"
#include "engine/Container.h"
#include "ui/framework/MenuPanel.h"
#include "ui/framework/UIPageController.h"
#include "ui/framework/WindowsManager.h"

namespace app {

void GameInstaller::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("appCore", appCore);
  visitor.Field("adsManager", adsManager);
  visitor.Field("menuPanel", menuPanel);
}

void GameInstaller::InstallBindings(engine::Container& container) {
  container.BindComponentOn<AppCore>(appCore);
  container.BindComponentOn<WindowsManager>(appCore);
  container.BindComponentOn<SoundsManager>(appCore);
  container.BindComponentOn<AdsManager>(adsManager);
  container.BindComponentOn<MenuPanel>(menuPanel);
  container.BindConstructed<UIPageController>();
}

}  // namespace app
