#pragma once
// The exception boundary: every hook, listener, posted action and routine step runs inside one, so
// a failing piece of the application is logged and the frame goes on.
#include <exception>
#include <string_view>

#include "engine/Log.h"

namespace engine {

template <class F>
bool Guarded(std::string_view where, F&& action) noexcept {
  try {
    action();
    return true;
  } catch (const std::exception& error) {
    Log::Exception(where, error);
  } catch (...) {
    Log::CountException();
    Log::Error(std::string(where) + ": unknown exception");
  }
  return false;
}

}  // namespace engine
