#pragma once
// What every screen test run offers on top of its scene: objects and components by path (a
// missing one throws, naming the path, rather than handing the test a null), the window manager,
// buttons, and a count of the click sounds played. The run's sounds manager on "AppCore" gets a
// click clip of its own, so the count sees clicks only.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Audio.h"
#include "engine/MainLoop.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "framework/WindowsManager.h"
#include "services/SoundsManager.h"

namespace testsupport {

class ScreenRunBase {
 public:
  static constexpr const char* AppCorePath = "AppCore";

  engine::SceneObject& Object(const std::string& path) const {
    engine::SceneObject* found = sceneLoop->GetScene().Find(path);
    if (!found) throw std::runtime_error("no object " + path);
    return *found;
  }

  template <class T>
  T& Get(const std::string& path) const {
    T* found = Object(path).GetComponent<T>();
    if (!found) throw std::runtime_error("no such component on " + path);
    return *found;
  }

  app::WindowsManager& Windows() const { return Get<app::WindowsManager>(AppCorePath); }
  engine::Button& Button(const std::string& path) const { return Get<engine::Button>(path); }

  // Click sounds played so far.
  std::size_t Clicks() const {
    std::size_t count = 0;
    for (const auto& play : Get<engine::AudioSource>(AppCorePath).History()) {
      if (play.clip == clickClip) ++count;
    }
    return count;
  }

 protected:
  // `loop` may still be under construction (a member of the run); it is only used once the scene
  // is there.
  explicit ScreenRunBase(engine::MainLoop& loop) : sceneLoop(&loop) {}

  // Once the scene is loaded, before its first frame.
  void SetClickClip() {
    clickClip = std::make_shared<engine::AudioClip>();
    clickClip->name = "click";
    Get<app::SoundsManager>(AppCorePath).SetClickClip(clickClip);
  }

 private:
  engine::MainLoop* sceneLoop;
  std::shared_ptr<engine::AudioClip> clickClip;
};

}  // namespace testsupport
