#pragma once
// The immediate-mode overlay facade that components draw with in OnOverlay. The host implements it
// over Dear ImGui; coordinates are pixels from the top-left corner of the window.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct OverlayRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

// A texture made of pixels by the application (box backgrounds).
struct OverlayTexture {
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;
  bool applied = false;
  void Apply() { applied = true; }
};

struct OverlayBoxStyle {
  std::shared_ptr<OverlayTexture> normalBackground;
  Color textColor = Color::White();
  int padding = 2;
};

enum class OverlayEventType { Layout, Repaint, KeyDown, KeyUp, MouseDown, MouseUp, Other };

struct OverlayEvent {
  OverlayEventType type = OverlayEventType::Repaint;
  int keyCode = 0;
  char32_t character = 0;
};

class OverlayUi {
 public:
  virtual ~OverlayUi() = default;
  virtual float ScreenWidth() const = 0;
  virtual float ScreenHeight() const = 0;
  virtual OverlayBoxStyle DefaultBoxStyle() const = 0;
  virtual void Box(const OverlayRect& rect, const OverlayBoxStyle& style) = 0;
  // Returns the scroll position after this pass's input.
  virtual Vec2 BeginScrollView(const OverlayRect& position, Vec2 scroll, const OverlayRect& content) = 0;
  virtual void EndScrollView() = 0;
  virtual void Label(const OverlayRect& rect, std::string_view text) = 0;
  // The height a label of this width needs for `text`: a line too long for the width wraps (at a
  // size that still reads) onto further lines. 0: one row, whatever the caller's row height is.
  virtual float LabelHeight(float width, std::string_view text) const {
    (void)width;
    (void)text;
    return 0;
  }
  // Names the next control, for FocusControl.
  virtual void SetNextControlName(std::string_view name) = 0;
  // A single-line text field; returns the text after this pass's input.
  virtual std::string TextField(const OverlayRect& rect, const std::string& text) = 0;
  virtual void FocusControl(std::string_view name) = 0;
  virtual void SetBackgroundColor(Color color) = 0;
  virtual const OverlayEvent& CurrentEvent() const = 0;
};

}  // namespace engine
