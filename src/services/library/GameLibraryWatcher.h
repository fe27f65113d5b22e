#pragma once
// Keeps the game library current while the application runs: once a frame it lets the library
// service look for changes (notifications, the window regaining focus, the slow look without
// notifications), and it gives the service the interface language for packs' names.
#include <string>

#include "engine/Component.h"
#include "engine/Signal.h"

namespace app {

class GameLibraryService;

class GameLibraryWatcher : public engine::Component {
 public:
  GameLibraryWatcher() = default;
  explicit GameLibraryWatcher(GameLibraryService* service) : service(service) {}
  void Inject(const engine::Container& container) override;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  GameLibraryService* service = nullptr;
  engine::ListenerToken localeToken = 0;
};

}  // namespace app
