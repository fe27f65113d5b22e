#include "ads/AdsComponents.h"

#include "ads/AdsManager.h"
#include "ads/ConsentScreenController.h"
#include "ads/ConsentScreenView.h"
#include "ads/PrivacyScreenController.h"
#include "ads/PrivacyScreenView.h"
#include "ads/WatchAdScreenController.h"
#include "ads/WatchAdScreenView.h"

namespace app {

void RegisterAdsComponents(engine::ComponentRegistry& registry) {
  registry.Register<AdsManager>("AdsManager");
  registry.Register<ConsentScreenController>("ConsentScreenController");
  registry.Register<ConsentScreenView>("ConsentScreenView");
  registry.Register<PrivacyScreenController>("PrivacyScreenController");
  registry.Register<PrivacyScreenView>("PrivacyScreenView");
  registry.Register<WatchAdScreenController>("WatchAdScreenController");
  registry.Register<WatchAdScreenView>("WatchAdScreenView");
}

}  // namespace app
