#pragma once
// The application-wide first-in first-out queue onto the main loop. Post may be called from any
// thread (a mutex guards the queue). In its update, and again in its late update for what the
// frame's updates and routines posted, it runs everything queued, in posting order, including what
// is posted while it runs. A posted routine starts on the dispatcher's own host:
// its first step runs at once and it survives the screen that posted it.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <variant>

#include "engine/Component.h"

namespace engine {

class MainLoopDispatcher : public Component {
 public:
  MainLoopDispatcher();
  ~MainLoopDispatcher() override;

  // The dispatcher of the scene; null before it exists.
  static MainLoopDispatcher* Instance();

  void Post(std::function<void()> action);
  void Post(Routine routine);
  // Runs everything queued now (the update does exactly this).
  void Drain();
  std::size_t Pending() const;

  // Marks work on another thread that will post its result; the work is done when the returned
  // token is released. On the simulated clock the update first waits for all such work (at most
  // OutsideWorkLimitSeconds of real time), so a headless run gets the result on the same frame
  // however long the work takes on this machine, and repeats exactly.
  static std::shared_ptr<void> BeginOutsideWork();
  static constexpr double OutsideWorkLimitSeconds = 10;

  // Called from the posting thread after each post, so a host that sleeps while its window is
  // idle wakes up for the work (null: nobody sleeps). Thread-safe.
  using WakeUp = void (*)();
  static void SetWakeUp(WakeUp wake);
  // Wakes a sleeping host without posting anything (a stop request). Thread-safe.
  static void WakeHost();

 protected:
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

 private:
  using Item = std::variant<std::function<void()>, Routine>;
  mutable std::mutex mutex;
  std::deque<Item> queue;
  std::deque<Item> draining;
};

}  // namespace engine
