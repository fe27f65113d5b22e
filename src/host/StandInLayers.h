#pragma once
// What the desktop stand-ins of the ad networks and of the review SDK look like: a full-screen test
// ad with a countdown and a close button, the banner strip at the bottom, the small rating dialog.
// They are overlay layers, so they draw above the application, take its input while shown and can
// be tapped by automation flows (`TestAd/closeButton`, `TestBanner`, `ReviewDialog/closeButton`).
#include <memory>
#include <vector>

#include "host/OverlayLayers.h"

namespace host {

class StandInLayers {
 public:
  explicit StandInLayers(OverlayLayers& layers);
  ~StandInLayers();
  StandInLayers(const StandInLayers&) = delete;
  StandInLayers& operator=(const StandInLayers&) = delete;

 private:
  std::vector<std::unique_ptr<OverlayLayer>> owned;
  std::vector<OverlayLayers::Registration> registrations;
};

}  // namespace host
