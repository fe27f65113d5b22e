#pragma once
// Frame time. Two clocks drive it: the real one (steady clock, delta clamped to 0.1 s beyond an idle
// sleep of the host) and the
// simulated one (a fixed delta per frame) used headless, so runs are fast and repeatable. The wall
// clock ("local date and time") follows the same source.
#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

using WallClock = std::chrono::system_clock;

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the previous frame.
  virtual double NextDelta() = 0;
  virtual bool Simulated() const = 0;
  // The host slept this long on purpose (nothing was due): the next delta may exceed the clamp by
  // that much, so time keeps up with the wall clock across an idle wait.
  virtual void Slept(double /*seconds*/) {}
};

class RealClock final : public Clock {
 public:
  RealClock();
  double NextDelta() override;
  bool Simulated() const override { return false; }
  void Slept(double seconds) override { slept += seconds; }

 private:
  std::chrono::steady_clock::time_point last;
  double slept = 0;
  bool first = true;
};

class SimulatedClock final : public Clock {
 public:
  explicit SimulatedClock(double frameDelta = 1.0 / 60.0) : delta(frameDelta) {}
  double NextDelta() override { return delta; }
  bool Simulated() const override { return true; }
  void SetFrameDelta(double value) { delta = value; }
  double FrameDelta() const { return delta; }

 private:
  double delta;
};

struct Time {
  static constexpr double FixedDeltaTime = 0.02;
  static constexpr double MaxRealDelta = 0.1;

  float deltaTime = 0;
  double time = 0;  // seconds since start
  std::uint64_t frameCount = 0;
  double fixedAccumulator = 0;
  WallClock::time_point startWall = WallClock::now();
  bool simulated = true;

  // Local date and time: the start moment plus elapsed frame time on a simulated clock.
  WallClock::time_point Now() const {
    if (!simulated) return WallClock::now();
    return startWall + std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(time));
  }
};

}  // namespace engine
