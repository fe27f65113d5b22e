#include "engine/MainLoopDispatcher.h"

#include <chrono>
#include <condition_variable>

#include "engine/Guard.h"
#include "engine/MainLoop.h"

namespace engine {
namespace {
std::atomic<MainLoopDispatcher*> instance{nullptr};

struct OutsideWork {
  std::mutex mutex;
  std::condition_variable finished;
  int running = 0;
};
OutsideWork& Work() {
  static OutsideWork work;
  return work;
}
}  // namespace

std::shared_ptr<void> MainLoopDispatcher::BeginOutsideWork() {
  OutsideWork& work = Work();
  {
    std::lock_guard lock(work.mutex);
    ++work.running;
  }
  // The token owns no memory; its deleter lowers the count once the last copy is gone. A worker
  // must post its result before releasing it, or the waiting update may drain too early.
  return std::shared_ptr<void>(&work, [](OutsideWork* done) {
    {
      std::lock_guard lock(done->mutex);
      --done->running;
    }
    done->finished.notify_all();
  });
}

MainLoopDispatcher::MainLoopDispatcher() { instance.store(this); }

MainLoopDispatcher::~MainLoopDispatcher() {
  // A failed exchange overwrites its expected value, hence the local copy. The exchange clears the
  // pointer only if it still names this object, so a newer dispatcher stays registered.
  MainLoopDispatcher* self = this;
  instance.compare_exchange_strong(self, nullptr);
}

MainLoopDispatcher* MainLoopDispatcher::Instance() { return instance.load(); }

namespace {
std::atomic<MainLoopDispatcher::WakeUp> wakeUp{nullptr};

void Wake() {
  // Loaded once, so a concurrent SetWakeUp(nullptr) cannot come between the test and the call.
  if (MainLoopDispatcher::WakeUp wake = wakeUp.load()) wake();
}
}  // namespace

void MainLoopDispatcher::SetWakeUp(WakeUp wake) { wakeUp.store(wake); }

void MainLoopDispatcher::WakeHost() { Wake(); }

void MainLoopDispatcher::Post(std::function<void()> action) {
  {
    std::lock_guard lock(mutex);
    queue.emplace_back(std::move(action));
  }
  Wake();
}

void MainLoopDispatcher::Post(Routine routine) {
  {
    std::lock_guard lock(mutex);
    queue.emplace_back(std::move(routine));
  }
  Wake();
}

std::size_t MainLoopDispatcher::Pending() const {
  std::lock_guard lock(mutex);
  return queue.size();
}

void MainLoopDispatcher::Drain() {
  // Take the queue in batches so posters never wait for an item to run; items posted meanwhile
  // land in the next batch of the same drain.
  for (;;) {
    {
      std::lock_guard lock(mutex);
      if (queue.empty()) return;
      draining.swap(queue);
    }
    while (!draining.empty()) {
      Item item = std::move(draining.front());
      draining.pop_front();
      if (auto* action = std::get_if<std::function<void()>>(&item)) {
        Guarded("Posted action", *action);
      } else {
        // The dispatcher's own host: owned by the dispatcher, which lives for the run.
        Loop().Routines().Start(std::move(std::get<Routine>(item)), this);
      }
    }
  }
}

void MainLoopDispatcher::OnUpdate() {
  if (Loop().GetTime().simulated) {
    OutsideWork& work = Work();
    std::unique_lock lock(work.mutex);
    // Waiting releases the mutex, which lets tokens lower the count. On timeout the update goes on
    // and drains what has arrived.
    work.finished.wait_for(lock, std::chrono::duration<double>(OutsideWorkLimitSeconds), [&] { return work.running == 0; });
  }
  Drain();
}

void MainLoopDispatcher::OnLateUpdate() {
  // What this frame's updates and routines posted (an ad's end handing over its navigation) runs
  // before the frame is drawn, so the next frame's keys and taps meet the screen it leads to.
  Drain();
}

void MainLoopDispatcher::OnDestroy() {
  MainLoopDispatcher* self = this;
  instance.compare_exchange_strong(self, nullptr);
}

}  // namespace engine
