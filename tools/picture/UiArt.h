#pragma once
// The interface pictures: nine-slice panels, a round button, white icons on transparency for the
// menu bar and the screens, and the application logo.
#include <functional>
#include <string>
#include <vector>

#include "picture/Canvas.h"

namespace tools {

struct UiPicture {
  std::string fileName;
  std::function<Canvas()> draw;
};

std::vector<UiPicture> UiPictures();

// The application logo (app_logo.png is its 256-pixel form) drawn at `pixels` x `pixels`, for the
// desktop icons; throws std::runtime_error outside 16 ... 1024.
Canvas AppIcon(int pixels);

}  // namespace tools
