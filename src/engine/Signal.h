#pragma once
// Multicast signal with listener tokens. Listeners may be added or removed while the signal is
// invoking: it walks a snapshot, skipping listeners removed meanwhile; new ones run from the next
// invocation. Each listener runs inside the exception boundary.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Guard.h"

namespace engine {

using ListenerToken = std::uint64_t;

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerToken AddListener(Listener listener) {
    auto entry = std::make_shared<Entry>(Entry{++lastToken, std::move(listener), true});
    entries.push_back(entry);
    return entry->token;
  }

  void RemoveListener(ListenerToken token) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if ((*it)->token == token) {
        (*it)->alive = false;
        entries.erase(it);
        return;
      }
    }
  }

  void RemoveAllListeners() {
    for (auto& entry : entries) entry->alive = false;
    entries.clear();
  }

  std::size_t ListenerCount() const { return entries.size(); }

  void Invoke(Args... args) const {
    if (entries.empty()) return;
    auto snapshot = entries;
    for (const auto& entry : snapshot) {
      if (!entry->alive) continue;
      Guarded("Signal listener", [&] { entry->listener(args...); });
    }
  }

 private:
  struct Entry {
    ListenerToken token;
    Listener listener;
    bool alive;
  };
  std::vector<std::shared_ptr<Entry>> entries;
  ListenerToken lastToken = 0;
};

// A single callback slot: a new value replaces the pending one, which then never runs.
using Action = std::function<void()>;

}  // namespace engine
