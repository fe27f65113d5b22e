/*
 * Measures real frame time as the gap between successive calls, giving zero for the first and
 * capping long stalls.
 */
#include "engine/Time.h"

#include <algorithm>

namespace engine {

RealClock::RealClock() : last(std::chrono::steady_clock::now()) {}

double RealClock::NextDelta() {
  auto now = std::chrono::steady_clock::now();
  double delta = std::chrono::duration<double>(now - last).count();
  last = now;
  if (first) {
    first = false;
    return 0.0;
  }
  return std::clamp(delta, 0.0, Time::MaxRealDelta);
}

}  // namespace engine
