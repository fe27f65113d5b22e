#pragma once
// Clips the drawing and the pointer hits of its descendants to its own rectangle. A scroll view's
// viewport always clips (the scroll view adds one there).
#include "engine/ui/RectTransform.h"

namespace engine {

class RectMask : public UiBehaviour {};

}  // namespace engine
