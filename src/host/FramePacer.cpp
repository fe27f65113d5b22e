/*
 * Keeps a running deadline that each wait moves forward by one period, and sleeps for whatever
 * time is left.
 */
#include "host/FramePacer.h"

#include <algorithm>
#include <thread>

namespace host {

// The clamp keeps the division valid: a rate of 0 counts as 1 and gives a one-second period.
FramePacer::FramePacer(double framesPerSecond)
    : period(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / std::clamp(framesPerSecond, 1.0, 1000.0)))) {}

FramePacer::Clock::time_point FramePacer::NextDeadline(Clock::time_point previous, Clock::time_point now,
                                                       Clock::duration period) {
  Clock::time_point next = previous + period;
  // More than a whole period late: start counting from now instead of rushing.
  if (next + period <= now) next = now;
  return next;
}

void FramePacer::Wait() {
  Clock::time_point now = Clock::now();
  // The first call has no earlier deadline, so it only sets the starting point.
  if (first) {
    first = false;
    deadline = now;
    return;
  }
  deadline = NextDeadline(deadline, now, period);
  if (deadline > now) std::this_thread::sleep_until(deadline);
}

}  // namespace host
