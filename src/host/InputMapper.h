#pragma once
// Turns SDL events into the engine's input queue: mouse and the first touch as the primary pointer,
// Escape and the phone back key as the back key (Escape), Return with a line feed, text input, the
// wheel. Pointer positions go out in render pixels (window coordinates times the high-DPI scale).
#include <SDL.h>

#include <functional>
#include <optional>

#include "engine/Input.h"

namespace host {

class InputMapper {
 public:
  using PointerSink = std::function<void(engine::PointerPhase, engine::Vec2)>;
  enum class Result { Handled, Ignored, Quit, Resized };

  // Render pixels per window coordinate (1 without high DPI).
  void SetPixelScale(engine::Vec2 scale) { pixelScale = scale; }
  // Size of the render output, for touch positions (normalised by SDL).
  void SetOutputSize(engine::Vec2 size) { outputSize = size; }

  Result Map(const SDL_Event& event, engine::Input& input, const PointerSink& pointer);

  // The engine key code of an SDL key, or nullopt for keys the application never sees.
  static std::optional<int> KeyCodeOf(SDL_Keycode key);

 private:
  engine::Vec2 pixelScale{1, 1};
  engine::Vec2 outputSize{0, 0};
  std::optional<SDL_FingerID> primaryFinger;
};

}  // namespace host
