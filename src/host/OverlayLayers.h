#pragma once
// Layers that the host draws above the application's canvas: the platform stand-ins' full-screen
// test ads, the banner strip, the rating dialog. A layer draws with an SDL-free painter in window
// pixels (origin top-left, y down) and names its tappable elements; automation flows see and tap
// those elements like canvas labels. Presses on an element, or anywhere while a modal layer is
// shown, go to the layer and never reach the canvas below; so do all keys while a modal layer is
// shown: Tab and Shift+Tab move a focus ring over its focusable elements, Enter and Space tap the
// focused one, every other key does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Overlay.h"
#include "engine/ui/UiTypes.h"

namespace host {

class OverlayPainter {
 public:
  virtual ~OverlayPainter() = default;
  virtual engine::Vec2 ScreenSize() const = 0;
  virtual void FillRect(const engine::OverlayRect& rect, engine::Color color) = 0;
  virtual void FrameRect(const engine::OverlayRect& rect, engine::Color color, float thickness) = 0;
  virtual void Text(const engine::OverlayRect& rect, std::string_view utf8, float pixelSize, engine::Color color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool bold = false) = 0;
};

// A tappable part of a layer: `id` for the layer and for `id:` selectors, `text` for text ones.
struct OverlayElement {
  std::string id;
  std::string text;
  engine::OverlayRect area;
  bool focusable = false;  // reachable with Tab while its layer is modal
};

class OverlayLayer {
 public:
  virtual ~OverlayLayer() = default;
  virtual bool Visible() const = 0;
  // A modal layer takes every press while it is visible (a full-screen ad); others take presses
  // on their elements only (the banner).
  virtual bool Modal() const { return false; }
  virtual void Draw(OverlayPainter& painter) = 0;
  virtual std::vector<OverlayElement> Elements(engine::Vec2 /*screenSize*/) const { return {}; }
  // A press and release on the same element.
  virtual void OnTap(const std::string& elementId) { (void)elementId; }
};

class OverlayLayers {
 public:
  // Keeps the layer registered while it exists; dropping it removes the layer.
  class Registration {
   public:
    Registration() = default;
    Registration(Registration&& other) noexcept : remove(std::exchange(other.remove, nullptr)) {}
    Registration& operator=(Registration&& other) noexcept {
      if (this != &other) {
        Reset();
        remove = std::exchange(other.remove, nullptr);
      }
      return *this;
    }
    ~Registration() { Reset(); }
    void Reset();

   private:
    friend class OverlayLayers;
    std::function<void()> remove;
  };

  OverlayLayers() = default;
  OverlayLayers(const OverlayLayers&) = delete;
  OverlayLayers& operator=(const OverlayLayers&) = delete;

  // Layers with a higher order draw above and get presses first; equal orders keep adding order.
  [[nodiscard]] Registration Add(OverlayLayer& layer, int order = 0);

  // Routes one pointer event; true when a layer takes it, so the canvas must not see it. A press
  // that a layer took keeps its moves and release with that layer.
  bool HandlePointer(engine::PointerPhase phase, engine::Vec2 position, engine::Vec2 screenSize);
  void Draw(OverlayPainter& painter);
  // A digest of what Draw() would paint now onto a screen of `screenSize`.
  std::uint64_t DrawSignature(engine::Vec2 screenSize);
  // Elements of the visible layers, topmost layer first.
  std::vector<OverlayElement> VisibleElements(engine::Vec2 screenSize) const;
  bool AnyModalVisible() const;
  // This frame's keys; true when a modal layer is shown, which then has them all.
  bool HandleKeys(const std::vector<engine::KeyEvent>& keys, engine::Vec2 screenSize);
  // The focused element of the modal layer shown ("" when none).
  const std::string& FocusedElement() const { return focusedElement; }
  // Whether a press at `position` would go to a layer.
  bool Covers(engine::Vec2 position, engine::Vec2 screenSize) const;

 private:
  struct Entry {
    OverlayLayer* layer;
    int order;
    std::uint64_t serial;
  };
  void Remove(std::uint64_t serial);
  std::vector<Entry> ByPriority() const;
  OverlayLayer* TopModal() const;

  std::shared_ptr<OverlayLayers*> self = std::make_shared<OverlayLayers*>(this);
  std::vector<Entry> entries;
  std::uint64_t nextSerial = 1;
  OverlayLayer* captured = nullptr;
  std::string pressedElement;
  OverlayLayer* focusedLayer = nullptr;
  std::string focusedElement;
};

}  // namespace host
