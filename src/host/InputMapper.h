#pragma once
// Turns SDL events into the engine's input queue: mouse and the first touch as the primary pointer,
// Escape and the phone back key as the back key (Escape), Return with a line feed, keys with their
// Shift/Ctrl/Alt modifiers, text input, the wheel (precise deltas kept). Pointer positions go out
// in render pixels (window coordinates times the high-DPI scale). F11 is the window's own key
// (full screen) and never reaches the application.
#include <SDL.h>

#include <functional>
#include <optional>

#include "engine/Input.h"

namespace host {

class InputMapper {
 public:
  using PointerSink = std::function<void(engine::PointerPhase, engine::Vec2)>;
  enum class Result { Handled, Ignored, Quit, Resized, ToggleFullScreen };

  // Render pixels per window coordinate (1 without high DPI).
  void SetPixelScale(engine::Vec2 scale) { pixelScale = scale; }
  // Size of the render output, for touch positions (normalised by SDL).
  void SetOutputSize(engine::Vec2 size) { outputSize = size; }

  Result Map(const SDL_Event& event, engine::Input& input, const PointerSink& pointer);

  // The engine key code of an SDL key, or nullopt for keys the application never sees.
  static std::optional<int> KeyCodeOf(SDL_Keycode key);
  // The engine's modifier flags of SDL's key modifier state.
  static int ModifiersOf(Uint16 mod);

 private:
  engine::Vec2 pixelScale{1, 1};
  engine::Vec2 outputSize{0, 0};
  std::optional<SDL_FingerID> primaryFinger;
};

}  // namespace host
