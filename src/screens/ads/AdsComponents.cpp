/*
 * Binds the names that layouts use for the advertising and consent components to their C++
 * classes, in one call on the caller's registry.
 */
#include "screens/ads/AdsComponents.h"

#include "screens/ads/ConsentScreenController.h"
#include "screens/ads/ConsentScreenView.h"
#include "screens/ads/PrivacyScreenController.h"
#include "screens/ads/PrivacyScreenView.h"
#include "screens/ads/WatchAdScreenController.h"
#include "screens/ads/WatchAdScreenView.h"
#include "services/ads/AdsManager.h"

namespace app {

void RegisterAdsComponents(engine::ComponentRegistry& registry) {
  // The string is the layout's side of the binding, separate from the class name: renaming a class
  // must leave it as it is, or layouts using it no longer match.
  registry.Register<AdsManager>("AdsManager");
  registry.Register<ConsentScreenController>("ConsentScreenController");
  registry.Register<ConsentScreenView>("ConsentScreenView");
  registry.Register<PrivacyScreenController>("PrivacyScreenController");
  registry.Register<PrivacyScreenView>("PrivacyScreenView");
  registry.Register<WatchAdScreenController>("WatchAdScreenController");
  registry.Register<WatchAdScreenView>("WatchAdScreenView");
}

}  // namespace app
