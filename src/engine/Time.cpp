/*
 * Measures the seconds between successive NextDelta calls on the steady clock, giving zero for the
 * first and limiting the later ones.
 */
#include "engine/Time.h"

#include <algorithm>

namespace engine {

RealClock::RealClock() : last(std::chrono::steady_clock::now()) {}

double RealClock::NextDelta() {
  auto now = std::chrono::steady_clock::now();
  double delta = std::chrono::duration<double>(now - last).count();
  last = now;
  double allowance = slept;
  // An allowance serves one delta only: a sleep of 2 s raises the limit to 2.1 s once.
  slept = 0;
  if (first) {
    first = false;
    return 0.0;
  }
  return std::clamp(delta, 0.0, Time::MaxRealDelta + allowance);
}

}  // namespace engine
