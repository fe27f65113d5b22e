#pragma once
// Stretches its element over the device's safe area: at creation the anchors become the safe area
// as fractions of the screen; the offsets are left alone and nothing follows later changes.
#include "engine/ui/RectTransform.h"

namespace app {

class SafeZoneFitter : public engine::UiBehaviour {
 protected:
  void OnCreate() override;
};

}  // namespace app
