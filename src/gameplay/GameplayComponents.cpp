/*
 * Ties every string key to its C++ class through a template argument, so a class and its layout
 * name are matched by nothing but the pair written on one line. The names are plain literals that
 * the compiler cannot check against the layout data.
 */
#include "gameplay/GameplayComponents.h"

#include "engine/Camera.h"
#include "engine/Transform.h"
#include "gameplay/GameEventListenerWithDelay.h"
#include "gameplay/GameEventRaiser.h"
#include "gameplay/Parallax.h"
#include "gameplay/PlayerEntity.h"
#include "gameplay/ScrollingManager.h"
#include "gameplay/ScrollingText.h"
#include "gameplay/WorldText.h"

namespace app {

void RegisterGameplayComponents(engine::ComponentRegistry& registry) {
  registry.Register<engine::Transform>("Transform");
  registry.Register<engine::Camera>("Camera");
  // GameEventListener's declaration arrives through one of the headers above, not an include of
  // its own.
  registry.Register<GameEventListener>("GameEventListener");
  registry.Register<GameEventListenerWithDelay>("GameEventListenerWithDelay");
  registry.Register<GameEventRaiser>("GameEventRaiser");
  registry.Register<PlayerEntity>("PlayerEntity");
  registry.Register<Parallax>("Parallax");
  registry.Register<ScrollingManager>("ScrollingManager");
  registry.Register<ScrollingText>("ScrollingText");
  registry.Register<WorldText>("WorldText");
}

}  // namespace app
