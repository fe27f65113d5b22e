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

}  // namespace tools
