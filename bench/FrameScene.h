#pragma once
// The large scene of the frame benchmarks: objects that each count their updates or do nothing,
// and the process's CPU time to measure a frame by.
#include <ctime>
#include <string>

#include "engine/MainLoop.h"

namespace benchscene {

class Ticker : public engine::Component {
 public:
  int count = 0;

 protected:
  void OnUpdate() override { ++count; }
};

class Idle : public engine::Component {};

inline double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Object number `i` of the scene under `root`: every tenth one active with a Ticker, the others
// inactive and Idle.
inline engine::SceneObject& AddSceneObject(engine::SceneObject& root, int i) {
  auto& object = root.CreateChild("o" + std::to_string(i), i % 10 == 0);
  if (i % 10 == 0) {
    object.AddComponent<Ticker>();
  } else {
    object.AddComponent<Idle>();
  }
  return object;
}

}  // namespace benchscene
