/*
 * Checks how callables handed to a MainLoopDispatcher reach the thread that ticks the main loop.
 * Each test adds the dispatcher as a component under the scene root, queues work with Post, then
 * drives the loop with Tick or Run and looks at what ran and in which order. Posted lambdas that
 * refer to test locals have to be drained before those locals go out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/Component.h"
#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"

namespace {

TEST(Dispatcher, FourPostingThreadsLoseNothingAndKeepPerThreadOrder) {
  engine::MainLoop loop;
  auto& dispatcher = loop.GetScene().Root().CreateChild("dispatcher").AddComponent<engine::MainLoopDispatcher>();
  constexpr int Threads = 4;
  constexpr int PerThread = 20000;
  // No lock guards these vectors: the posted lambdas append to them only inside Tick, and the size
  // checks run on that same thread.
  std::vector<std::vector<int>> seen(Threads);
  std::atomic<int> ready{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < Threads; ++t) {
    posters.emplace_back([&, t] {
      ++ready;
      // Spinning until all four threads have started makes their posts overlap instead of coming
      // one thread after another.
      while (ready.load() < Threads) {
      }
      for (int i = 0; i < PerThread; ++i) {
        engine::MainLoopDispatcher::Instance()->Post([&seen, t, i] { seen[t].push_back(i); });
      }
    });
  }
  // The main loop keeps running while the posters work.
  while (true) {
    loop.Tick();
    bool done = true;
    for (auto& s : seen) done = done && s.size() == PerThread;
    if (done) break;
  }
  for (auto& poster : posters) poster.join();
  // One more tick after the joins would run a stray extra item, which the exact size check below
  // would then catch.
  loop.Tick();
  for (int t = 0; t < Threads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(PerThread));
    for (int i = 0; i < PerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
  EXPECT_EQ(dispatcher.Pending(), 0u);
}

TEST(Dispatcher, ItemsPostedWhileDrainingRunInTheSameDrain) {
  engine::MainLoop loop;
  auto& dispatcher = loop.GetScene().Root().CreateChild("dispatcher").AddComponent<engine::MainLoopDispatcher>();
  std::vector<int> order;
  // The first action queues 3 behind the 2 that is already waiting, and 3 in turn queues 4, so a
  // single tick has to give 1, 2, 3, 4.
  dispatcher.Post([&] {
    order.push_back(1);
    dispatcher.Post([&] {
      order.push_back(3);
      dispatcher.Post([&] { order.push_back(4); });
    });
  });
  dispatcher.Post([&] { order.push_back(2); });
  loop.Tick();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// What a component posts in its update (an ad network's event handing over a navigation) runs in
// the late update of the same frame, before the frame is drawn, not a frame later.
TEST(Dispatcher, WorkPostedDuringTheUpdatesRunsBeforeTheFrameEnds) {
  struct Poster : engine::Component {
    engine::MainLoopDispatcher* dispatcher = nullptr;
    std::vector<std::uint64_t>* ran = nullptr;
    void OnUpdate() override {
      // Posting in frame 2 of 3 means that work slipping by one frame would still run and show up
      // as a 3.
      if (Loop().GetTime().frameCount != 2) return;
      dispatcher->Post([this] { ran->push_back(Loop().GetTime().frameCount); });
    }
  };
  engine::MainLoop loop;
  auto& dispatcher = loop.GetScene().Root().CreateChild("dispatcher").AddComponent<engine::MainLoopDispatcher>();
  std::vector<std::uint64_t> ran;
  auto& poster = loop.GetScene().Root().CreateChild("poster").AddComponent<Poster>();
  poster.dispatcher = &dispatcher;
  poster.ran = &ran;
  loop.Run(3);
  EXPECT_EQ(ran, (std::vector<std::uint64_t>{2}));
}

TEST(Dispatcher, FailingActionDoesNotStopTheOthers) {
  engine::MainLoop loop;
  auto& dispatcher = loop.GetScene().Root().CreateChild("dispatcher").AddComponent<engine::MainLoopDispatcher>();
  int ran = 0;
  // The throwing action goes first, so the count reaches 1 only if the drain carries on past the
  // exception.
  dispatcher.Post([] { throw std::runtime_error("posted failure"); });
  dispatcher.Post([&] { ++ran; });
  loop.Tick();
  EXPECT_EQ(ran, 1);
}

std::atomic<int> wakeCalls{0};

// A sleeping window is woken by every post from another thread, after the item is queued.
TEST(Dispatcher, EveryPostWakesTheHostAfterQueueing) {
  engine::MainLoop loop;
  auto& dispatcher = loop.GetScene().Root().CreateChild("dispatcher").AddComponent<engine::MainLoopDispatcher>();
  static engine::MainLoopDispatcher* queued = nullptr;
  static std::atomic<std::size_t> pendingAtWake{0};
  queued = &dispatcher;
  wakeCalls = 0;
  engine::MainLoopDispatcher::SetWakeUp([] {
    // Each wake-up overwrites this value and nothing drains the queue meanwhile, so the check
    // below asks for at least 1, not an exact count.
    pendingAtWake = queued->Pending();
    ++wakeCalls;
  });
  int ran = 0;
  std::thread poster([&] {
    dispatcher.Post([&] { ++ran; });
    dispatcher.Post(engine::Routine{});
  });
  poster.join();
  // The wake-up is set on the class, not on one dispatcher, so it must be cleared before the
  // dispatcher that queued points to is destroyed.
  engine::MainLoopDispatcher::SetWakeUp(nullptr);
  EXPECT_EQ(wakeCalls.load(), 2);
  EXPECT_GE(pendingAtWake.load(), 1u);
  dispatcher.Post([&] { ++ran; });
  EXPECT_EQ(wakeCalls.load(), 2) << "no wake-up once the host has gone";
  loop.Tick();
  EXPECT_EQ(ran, 2);
}

}  // namespace
