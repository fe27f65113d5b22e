#include "engine/MainLoopDispatcher.h"

#include "engine/Guard.h"
#include "engine/MainLoop.h"

namespace engine {
namespace {
std::atomic<MainLoopDispatcher*> instance{nullptr};
}

MainLoopDispatcher::MainLoopDispatcher() { instance.store(this); }

MainLoopDispatcher::~MainLoopDispatcher() {
  MainLoopDispatcher* self = this;
  instance.compare_exchange_strong(self, nullptr);
}

MainLoopDispatcher* MainLoopDispatcher::Instance() { return instance.load(); }

void MainLoopDispatcher::Post(std::function<void()> action) {
  std::lock_guard lock(mutex);
  queue.emplace_back(std::move(action));
}

void MainLoopDispatcher::Post(Routine routine) {
  std::lock_guard lock(mutex);
  queue.emplace_back(std::move(routine));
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

void MainLoopDispatcher::OnUpdate() { Drain(); }

void MainLoopDispatcher::OnDestroy() {
  MainLoopDispatcher* self = this;
  instance.compare_exchange_strong(self, nullptr);
}

}  // namespace engine
