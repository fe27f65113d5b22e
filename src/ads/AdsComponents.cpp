/*
 * Makes AdsManager available to layouts under the component name "AdsManager".
 */
#include "ads/AdsComponents.h"

#include "ads/AdsManager.h"

namespace app {

void RegisterAdsComponents(engine::ComponentRegistry& registry) { registry.Register<AdsManager>("AdsManager"); }

}  // namespace app
