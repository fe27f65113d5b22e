#pragma once
// Keyboard focus of the UI, as desktop toolkits have it. Focus starts on nothing; Tab and Shift+Tab
// go through the elements the pointer could reach now (interactive buttons and toggles, and
// pagers), in reading order (rows top to bottom, each row left to right), wrapping. What is under
// a popup, on a hidden page or off the screen is not reachable. Scrolled-away items of a scroll
// view are, and the scroll view brings the focused one into sight.
//
// Enter and Space activate the focused button or toggle; without a focus, Enter presses the
// default button (Button::IsDefault) that is reachable, the topmost popup's; the arrows move within the focused
// element's group (the menu bar, a list); Left/Right turn the focused pager; Page Up/Down, Home
// and End scroll the scroll view that holds the focus, or without focus the largest one reachable.
#include <map>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

class SceneObject;
class ScrollRect;
class UiSystem;

class FocusNavigator {
 public:
  explicit FocusNavigator(UiSystem& ui) : ui(ui) {}

  // The focused element, or null.
  SceneObject* Focused() const { return focused; }
  void Clear() { focused = nullptr; }
  // Focuses `object` (null clears) and brings it into its scroll view's sight.
  void Focus(SceneObject* object);

  // What Tab goes through now, in order.
  std::vector<SceneObject*> Candidates() const;
  // Whether `object` can take the focus now.
  bool Reachable(const SceneObject& object) const;

  // One key press; true when it was a navigation key that did something.
  bool HandleKey(const KeyEvent& key);
  // Once a frame: a focus that went out of reach (its page hidden, a popup over it) is dropped.
  void Validate();

 private:
  // What the pointer hits at window points, kept for one pass: the items of a long list share a
  // few points at the edges of its view.
  using HitCache = std::map<std::pair<float, float>, const SceneObject*>;
  bool Reachable(const SceneObject& object, HitCache* cache) const;
  bool Step(int direction);
  bool Arrow(int keyCode);
  bool Activate();
  bool ActivateDefault();
  bool Page(int keyCode);
  ScrollRect* PagingTarget() const;
  void ScrollIntoView(SceneObject& object);

  UiSystem& ui;
  SceneObject* focused = nullptr;
};

}  // namespace engine
