/*
 * Turns queued events into a per-frame snapshot and answers queries from it. BeginFrame has to run
 * before a frame's queries; held keys and the pointer's state carry over between frames, while
 * event lists, text, wheel and drops last one frame.
 */
#include "engine/Input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame() {
  keys.swap(pendingKeys);
  pendingKeys.clear();
  pointer.swap(pendingPointer);
  pendingPointer.clear();
  text.swap(pendingText);
  pendingText.clear();
  dropped.swap(pendingDropped);
  pendingDropped.clear();
  wheel = pendingWheel;
  pendingWheel = 0;
  focusGained = pendingFocusGained;
  pendingFocusGained = false;
  // Events apply in order: a key pressed and released within one frame ends up not held, though
  // GetKeyDown still reports it. Repeated presses add no second entry.
  for (const KeyEvent& key : keys) {
    if (key.down) {
      if (std::find(held.begin(), held.end(), key.keyCode) == held.end()) held.push_back(key.keyCode);
    } else {
      std::erase(held, key.keyCode);
    }
  }
  for (const PointerEvent& event : pointer) {
    pointerPosition = event.position;
    if (event.phase == PointerPhase::Down) pointerHeld = true;
    if (event.phase == PointerPhase::Up) pointerHeld = false;
  }
}

bool IsQuitShortcut(const KeyEvent& key) {
  return key.down && (key.modifiers & KeyModifier::Ctrl) && (key.keyCode == 'q' || key.keyCode == 'w');
}

void Input::ClaimKeyboardAndWheel() {
  // Nor are they held for anyone else.
  for (const KeyEvent& key : keys) {
    // Releases need nothing here: BeginFrame has already taken those keys out of held.
    if (key.down && !IsQuitShortcut(key)) std::erase(held, key.keyCode);
  }
  std::erase_if(keys, [](const KeyEvent& key) { return !IsQuitShortcut(key); });
  text.clear();
  wheel = 0;
}

bool Input::GetKeyDown(int keyCode) const {
  return std::any_of(keys.begin(), keys.end(), [&](const KeyEvent& k) { return k.down && k.keyCode == keyCode; });
}

bool Input::GetKey(int keyCode) const { return std::find(held.begin(), held.end(), keyCode) != held.end(); }

bool Input::PointerWentDown() const {
  return std::any_of(pointer.begin(), pointer.end(), [](const PointerEvent& e) { return e.phase == PointerPhase::Down; });
}

bool Input::PointerWentUp() const {
  return std::any_of(pointer.begin(), pointer.end(), [](const PointerEvent& e) { return e.phase == PointerPhase::Up; });
}

void DropLastCharacter(std::string& text) {
  while (!text.empty()) {
    unsigned char last = static_cast<unsigned char>(text.back());
    text.pop_back();
    // Bytes of the form 10xxxxxx continue a character, so removal goes on until its first byte is
    // gone: C3 A9 loses both bytes.
    if ((last & 0xC0) != 0x80) break;
  }
}

}  // namespace engine
