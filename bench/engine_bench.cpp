// Engine budgets: a frame of a large scene, many waiting routines, the dispatcher under contention.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "FrameScene.h"
#include "Goal.h"
#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"

namespace {

// 10,000 objects, 1,000 of them active with an update hook; goal 0.3 ms of CPU per frame.
void BM_FrameOf10kObjects(benchmark::State& state) {
  engine::MainLoop loop;
  auto& root = loop.GetScene().Root();
  for (int i = 0; i < 10000; ++i) benchscene::AddSceneObject(root, i);
  loop.Tick();
  double cpu = benchscene::ProcessCpuSeconds();
  for (auto _ : state) loop.Tick();
  cpu = benchscene::ProcessCpuSeconds() - cpu;
  benchgoal::AtMost(state, "frame_10k_objects_ms", cpu * 1e3 / static_cast<double>(state.iterations()), "ms", 0.3);
}
BENCHMARK(BM_FrameOf10kObjects)->Unit(benchmark::kMicrosecond);

engine::Routine WaitForever() {
  for (;;) co_await engine::WaitNextFrame{};
}

// 10,000 routines each waiting one frame, resumed; budget 2 ms per frame.
void BM_Resume10kRoutines(benchmark::State& state) {
  engine::MainLoop loop;
  for (int i = 0; i < 10000; ++i) loop.Routines().Start(WaitForever());
  loop.Tick();
  for (auto _ : state) loop.Tick();
  state.SetLabel("budget 2 ms");
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMicrosecond);

// Posts from 4 threads, drained by the main loop; goal: at least 1,000,000 posts per second.
void BM_DispatcherFourThreads(benchmark::State& state) {
  engine::MainLoop loop;
  auto& dispatcher = loop.GetScene().Root().CreateChild("d").AddComponent<engine::MainLoopDispatcher>();
  constexpr int Threads = 4;
  constexpr int PerThread = 250000;
  std::int64_t total = 0;
  for (auto _ : state) {
    std::atomic<int> ran{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < Threads; ++t) {
      posters.emplace_back([&] {
        for (int i = 0; i < PerThread; ++i) dispatcher.Post([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
      });
    }
    while (ran.load() < Threads * PerThread) dispatcher.Drain();
    for (auto& poster : posters) poster.join();
    total += Threads * PerThread;
  }
  state.counters["posts/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
  state.SetLabel("goal 1e6 posts/s");
}
BENCHMARK(BM_DispatcherFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
