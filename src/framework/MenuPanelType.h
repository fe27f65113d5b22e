#pragma once
// The sections of the bottom menu bar. The names are those the layout data and the rest of the
// application use, spelling included.
#include <cstdint>

namespace app {

enum class MenuPanelType : std::int32_t {
  MainMenu = 0,
  Instuction = 1,
  Policy = 2,
};

}  // namespace app
