#include "host/InputMapper.h"

namespace host {
namespace {

// Key repeats matter only for editing a text line; elsewhere a held key must not look like a new
// press (a held Escape would go back page after page).
bool RepeatAllowed(int keyCode) {
  using namespace engine::KeyCode;
  return keyCode == Backspace || keyCode == Delete || keyCode == Left || keyCode == Right;
}

}  // namespace

std::optional<int> InputMapper::KeyCodeOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return engine::KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return engine::KeyCode::Return;
    case SDLK_UNKNOWN: return std::nullopt;
    default:
      // SDL key codes are the characters of printable keys and scancode | 1<<30 for the others,
      // which is what the engine's key codes follow.
      return static_cast<int>(key);
  }
}

int InputMapper::ModifiersOf(Uint16 mod) {
  int modifiers = engine::KeyModifier::None;
  if (mod & KMOD_SHIFT) modifiers |= engine::KeyModifier::Shift;
  if (mod & KMOD_CTRL) modifiers |= engine::KeyModifier::Ctrl;
  if (mod & KMOD_ALT) modifiers |= engine::KeyModifier::Alt;
  return modifiers;
}

InputMapper::Result InputMapper::Map(const SDL_Event& event, engine::Input& input, const PointerSink& pointer) {
  using engine::PointerPhase;
  auto windowPoint = [&](int x, int y) {
    return engine::Vec2{static_cast<float>(x) * pixelScale.x, static_cast<float>(y) * pixelScale.y};
  };
  switch (event.type) {
    case SDL_QUIT: return Result::Quit;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
        return Result::Resized;
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        input.QueueFocusGained();
        return Result::Handled;
      }
      return Result::Ignored;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      std::optional<int> code = KeyCodeOf(event.key.keysym.sym);
      if (!code) return Result::Ignored;
      if (*code == engine::KeyCode::F11) {
        return event.type == SDL_KEYDOWN && !event.key.repeat ? Result::ToggleFullScreen : Result::Ignored;
      }
      if (event.type == SDL_KEYUP) {
        input.QueueKeyUp(*code);
        return Result::Handled;
      }
      if (event.key.repeat && !RepeatAllowed(*code)) return Result::Ignored;
      input.QueueKeyDown(*code, *code == engine::KeyCode::Return ? U'\n' : 0, ModifiersOf(event.key.keysym.mod));
      return Result::Handled;
    }
    case SDL_TEXTINPUT: input.QueueText(event.text.text); return Result::Handled;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events; SDL's mouse copies of them would press twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return Result::Ignored;
      pointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
              windowPoint(event.button.x, event.button.y));
      return Result::Handled;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return Result::Ignored;
      pointer(PointerPhase::Move, windowPoint(event.motion.x, event.motion.y));
      return Result::Handled;
    case SDL_MOUSEWHEEL: {
      float y = static_cast<float>(event.wheel.y);
#if SDL_VERSION_ATLEAST(2, 0, 18)
      y = event.wheel.preciseY;
#endif
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      input.QueueWheel(y);
      return Result::Handled;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only the first finger down is the primary pointer until it lifts.
      if (event.type == SDL_FINGERDOWN && !primaryFinger) primaryFinger = event.tfinger.fingerId;
      if (!primaryFinger || *primaryFinger != event.tfinger.fingerId) return Result::Ignored;
      engine::Vec2 at{event.tfinger.x * outputSize.x, event.tfinger.y * outputSize.y};
      PointerPhase phase = event.type == SDL_FINGERDOWN   ? PointerPhase::Down
                           : event.type == SDL_FINGERUP   ? PointerPhase::Up
                                                          : PointerPhase::Move;
      if (phase == PointerPhase::Up) primaryFinger.reset();
      pointer(phase, at);
      return Result::Handled;
    }
    default: return Result::Ignored;
  }
}

}  // namespace host
