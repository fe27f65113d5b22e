#pragma once
// Event channels: a channel is a shared data object that listener components register with;
// raising it makes every registered listener answer.
#include <cstddef>
#include <vector>

namespace app {

class IGameEventListener {
 public:
  virtual ~IGameEventListener() = default;
  virtual void RaiseEvent() = 0;
};

class GameEvent {
 public:
  // A listener already registered stays registered once.
  void Register(IGameEventListener& gameEventListener);
  // Absent listeners are ignored.
  void Deregister(IGameEventListener& gameEventListener);
  // Every registered listener answers once. Listeners removed by an earlier answer are skipped and
  // listeners added meanwhile answer from the next raise, so responses may change the set.
  void Invoke();

  std::size_t ListenerCount() const { return _listeners.size(); }

 private:
  std::vector<IGameEventListener*> _listeners;
};

}  // namespace app
