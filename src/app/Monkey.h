#pragma once
// The monkey: `modbay --headless --monkey N --seed S` sends N random inputs to the application on
// the simulated clock (taps on random points and on visible selectables, swipes, the wheel, Back,
// the console key, typed text, waits) and checks after each that
// - no exception reached a boundary (or escaped the frame),
// - the page history stays within its bound;
// and, at random moments and at the end, that at most MaxBackPresses presses of Back (ads closing
// by themselves in between) lead from wherever it is to the mod list. The first violation ends the
// run with the seed and the step, so `--monkey <step> --seed S` repeats it exactly.
//
// It runs in a private data folder of its own unless --data-dir names one, saves into it, and
// points every outside program (file opener, URL opener, game launcher) at `true`, so a run never
// touches the user's files or opens anything on the desktop.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "app/Application.h"

namespace app {

class Monkey {
 public:
  static constexpr int MaxBackPresses = 10;
  // An ad that closes by itself does so within this much simulated time.
  static constexpr double AdCloseSeconds = 30;

  Monkey(ApplicationConfig config, host::Host& host, std::ostream& out);
  ~Monkey();
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  // 0 when all `inputs` passed every check, 1 at the first violation (printed with seed and step).
  int Run(int inputs, std::uint64_t seed);

 private:
  void Launch();
  void Frame();
  // One random input; returns what it did, for the debug log.
  std::string Step();
  void Tap(engine::Vec2 at);
  void Swipe(engine::Vec2 from, engine::Vec2 to);
  void PressKey(int keyCode, char32_t character = 0);
  void Wait(double seconds);
  engine::Vec2 RandomPoint();
  // Null when the checks after a step hold, else what broke.
  std::optional<std::string> Check();
  std::optional<std::string> CheckWayHome();
  bool AtModList() const;
  std::string Where() const;

  ApplicationConfig config;
  host::Host& host;
  std::ostream& out;
  std::unique_ptr<Application> app;
  std::mt19937_64 random;
  std::uint64_t exceptionsSeen = 0;
  bool reachedModList = false;
  std::optional<std::string> frameFailure;
  std::string ownFolder;
};

}  // namespace app
