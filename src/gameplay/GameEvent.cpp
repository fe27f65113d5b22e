/*
 * Holds raw listener pointers without owning them and calls them in registration order, so a
 * listener must deregister before it dies.
 */
#include "gameplay/GameEvent.h"

#include <algorithm>

namespace app {

void GameEvent::Register(IGameEventListener& gameEventListener) {
  if (std::find(_listeners.begin(), _listeners.end(), &gameEventListener) == _listeners.end()) {
    _listeners.push_back(&gameEventListener);
  }
}

void GameEvent::Deregister(IGameEventListener& gameEventListener) { std::erase(_listeners, &gameEventListener); }

void GameEvent::Invoke() {
  // Looping over a copy keeps the iterators valid when a response changes `_listeners`.
  const std::vector<IGameEventListener*> snapshot = _listeners;
  for (IGameEventListener* listener : snapshot) {
    if (std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end()) listener->RaiseEvent();
  }
}

}  // namespace app
