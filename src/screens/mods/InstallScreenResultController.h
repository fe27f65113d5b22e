#pragma once
// An install screen that only leads away: back and rate-us, nothing to install.
#include "screens/mods/InstallScreenBaseController.h"

namespace app {

class InstallScreenResultController final : public InstallScreenBaseController {};

}  // namespace app
