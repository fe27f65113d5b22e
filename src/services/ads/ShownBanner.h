#pragma once
#include <cstdint>

namespace app {

// Which banner the ads manager is using.
enum class ShownBanner : std::int32_t {
  AdMob = 0,      // an AdMob banner has loaded and is owned by the manager (visible or hidden)
  VantorAds = 1,  // the second network's banner is in use
  None = 2,       // no banner has loaded; also while an AdMob banner request is in flight
};

}  // namespace app
