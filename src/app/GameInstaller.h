#pragma once
// The composition root: which single instances exist for the whole scene and where they come
// from. The scene runs it before any injection, so every consumer has its instances before its
// creation step; nothing is looked up later.
#include "engine/Component.h"
#include "engine/Scene.h"

namespace app {

class GameInstaller : public engine::Component, public engine::Installer {
 public:
  // In this order: AppCore, WindowsManager and SoundsManager on `appCore`, AdsManager on
  // `adsManager`, MenuPanel on `menuPanel`, then a UIPageController that the container builds
  // itself with its default bound. The core is also what the lower layers resolve as ModCatalogue
  // and FirstAdRunFlag.
  void InstallBindings(engine::Container& container) override;

  void VisitFields(engine::FieldVisitor& visitor) override;

 private:
  engine::SceneObject* appCore = nullptr;
  engine::SceneObject* adsManager = nullptr;
  engine::SceneObject* menuPanel = nullptr;
};

}  // namespace app
