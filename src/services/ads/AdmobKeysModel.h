#pragma once
#include <string>

namespace app {

// The AdMob identifiers, set in layout data. The manager uses the three ad unit ids; AppId and
// NativeAdId are carried for the SDK's configuration and never read.
struct AdmobKeysModel {
  std::string AppId;
  std::string BannerId;
  std::string InterstitialAdId;
  std::string RewardedAdId;
  std::string NativeAdId;
};

}  // namespace app
