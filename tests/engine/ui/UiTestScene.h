#pragma once
// A main loop with a UI system and a full-screen canvas on a 1080 x 1920 window, and pointer
// helpers that go through the input queue like the host's events do.
#include <string>

#include "engine/MainLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

class UiTestScene {
 public:
  explicit UiTestScene(engine::Vec2 window = {1080, 1920}) {
    engine::Screen() = {window.x, window.y, {0, 0, window.x, window.y}};
    ui = &loop.GetScene().Root().AddComponent<engine::UiSystem>();
    canvasObject = &engine::CreateUiObject(loop.GetScene().Root(), "Canvas");
    canvas = &canvasObject->AddComponent<engine::Canvas>();
  }

  // A child with a layout rectangle of the given size, anchored at its parent's bottom-left corner
  // with its bottom-left corner at `position`.
  engine::SceneObject& Box(engine::SceneObject& parent, std::string name, engine::Rect rect) {
    engine::SceneObject& object = engine::CreateUiObject(parent, std::move(name));
    auto* r = object.GetComponent<engine::RectTransform>();
    r->SetAnchors({0, 0}, {0, 0});
    r->SetPivot({0, 0});
    r->SetAnchoredPosition({rect.x, rect.y});
    r->SetSizeDelta({rect.width, rect.height});
    return object;
  }
  // The same with an image that takes pointer hits.
  engine::SceneObject& ImageBox(engine::SceneObject& parent, std::string name, engine::Rect rect) {
    engine::SceneObject& object = Box(parent, std::move(name), rect);
    object.AddComponent<engine::Image>();
    return object;
  }

  engine::Vec2 Window(engine::Vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }

  void Tap(engine::Vec2 canvasPoint) {
    loop.GetInput().QueuePointer(engine::PointerPhase::Down, Window(canvasPoint));
    loop.GetInput().QueuePointer(engine::PointerPhase::Up, Window(canvasPoint));
    loop.Tick();
  }

  // Press, move in `steps` frames, release (one more frame).
  void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 10) {
    loop.GetInput().QueuePointer(engine::PointerPhase::Down, Window(from));
    loop.Tick();
    for (int i = 1; i <= steps; ++i) {
      engine::Vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
      loop.GetInput().QueuePointer(engine::PointerPhase::Move, Window(at));
      loop.Tick();
    }
    loop.GetInput().QueuePointer(engine::PointerPhase::Up, Window(to));
    loop.Tick();
  }

  engine::MainLoop loop;
  engine::UiSystem* ui = nullptr;
  engine::SceneObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
};

}  // namespace uitest
