#pragma once
// Caps the window's frame rate by sleeping until the next frame's deadline (never a busy loop).
// Deadlines advance by whole periods, so a frame that vsync already held back is not delayed
// again, and a slow frame does not make the following ones rush to catch up.
#include <chrono>

namespace host {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FramePacer(double framesPerSecond);
  // Sleeps until the next deadline; returns at once when it has already passed.
  void Wait();
  // The deadline that follows `previous` when the frame ended at `now`.
  static Clock::time_point NextDeadline(Clock::time_point previous, Clock::time_point now, Clock::duration period);
  Clock::duration Period() const { return period; }

 private:
  Clock::duration period;
  Clock::time_point deadline;
  bool first = true;
};

}  // namespace host
