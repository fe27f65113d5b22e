#pragma once
// The input snapshot: the host queues raw events as they arrive; at the start of each frame they
// become this frame's snapshot (keys that went down, pointer presses and releases, text typed).
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace engine {

// Key codes follow the desktop keyboard's character codes; the phone back key arrives as Escape.
namespace KeyCode {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Backquote = 96;
constexpr int Delete = 127;
constexpr int Left = 0x40000050;
constexpr int Right = 0x4000004F;
constexpr int Up = 0x40000052;
constexpr int Down = 0x40000051;
constexpr int Home = 0x4000004A;
constexpr int End = 0x4000004D;
constexpr int PageUp = 0x4000004B;
constexpr int PageDown = 0x4000004E;
constexpr int F11 = 0x40000044;
}  // namespace KeyCode

// Modifier keys held with a key press (bit flags).
namespace KeyModifier {
constexpr int None = 0;
constexpr int Shift = 1;
constexpr int Ctrl = 2;
constexpr int Alt = 4;
}  // namespace KeyModifier

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
  PointerPhase phase;
  Vec2 position;  // canvas space is decided by the UI; the host gives window pixels here
};

struct KeyEvent {
  int keyCode = 0;
  bool down = true;
  char32_t character = 0;  // the character it typed, if any (Return types '\n')
  int modifiers = KeyModifier::None;
};

// Ctrl+Q and Ctrl+W end the run as closing the window does.
bool IsQuitShortcut(const KeyEvent& key);

class Input {
 public:
  // Host side: queue events for the next frame.
  void QueueKeyDown(int keyCode, char32_t character = 0, int modifiers = KeyModifier::None) {
    pendingKeys.push_back({keyCode, true, character, modifiers});
  }
  void QueueKeyUp(int keyCode) { pendingKeys.push_back({keyCode, false, 0}); }
  void QueuePointer(PointerPhase phase, Vec2 position) { pendingPointer.push_back({phase, position}); }
  void QueueText(const std::string& utf8) { pendingText += utf8; }
  void QueueWheel(float delta) { pendingWheel += delta; }
  // A file dropped onto the window (a local path).
  void QueueDroppedFile(std::string path) { pendingDropped.push_back(std::move(path)); }
  // The window came back to the front (the user may have changed things elsewhere meanwhile).
  void QueueFocusGained() { pendingFocusGained = true; }

  // Main loop: the queued events become this frame's snapshot.
  void BeginFrame();

  bool GetKeyDown(int keyCode) const;
  bool GetKey(int keyCode) const;
  const std::vector<KeyEvent>& KeyEvents() const { return keys; }
  // Primary pointer (first mouse button or first touch).
  bool PointerWentDown() const;
  bool PointerWentUp() const;
  bool PointerHeld() const { return pointerHeld; }
  Vec2 PointerPosition() const { return pointerPosition; }
  const std::vector<PointerEvent>& PointerEvents() const { return pointer; }
  const std::string& TextTyped() const { return text; }
  float Wheel() const { return wheel; }
  // Files dropped onto the window since the last frame, in the order they came.
  const std::vector<std::string>& DroppedFiles() const { return dropped; }
  bool FocusGained() const { return focusGained; }

  // Something above the application (a full-screen ad) has this frame's keys, text and wheel:
  // nobody after the caller sees them. Window shortcuts (quit) stay.
  void ClaimKeyboardAndWheel();

 private:
  std::vector<KeyEvent> pendingKeys;
  std::vector<PointerEvent> pendingPointer;
  std::string pendingText;
  float pendingWheel = 0;
  std::vector<std::string> pendingDropped;
  bool pendingFocusGained = false;
  bool focusGained = false;

  std::vector<KeyEvent> keys;
  std::vector<int> held;
  std::vector<PointerEvent> pointer;
  std::string text;
  float wheel = 0;
  std::vector<std::string> dropped;
  bool pointerHeld = false;
  Vec2 pointerPosition;
};

// Takes the last UTF-8 character (not byte) off `text`, as Backspace does in a typed field.
void DropLastCharacter(std::string& text);

}  // namespace engine
