#pragma once
// The program: command line, host, then a normal run or an automation flow.
#include <functional>

#include "engine/ComponentRegistry.h"

namespace app {

// `extraComponents` adds component types beyond the application's own (test fixtures).
int RunMain(int argc, const char* const* argv,
            const std::function<void(engine::ComponentRegistry&)>& extraComponents = {});

}  // namespace app
