/*
 * Keeps a registry of layers and routes drawing, pointer events and keys through it. Routing works
 * on a freshly sorted copy, topmost layer first, while drawing walks that copy backwards so the
 * topmost layer is painted last. A press picks the layer that owns the gesture until its release.
 * The topmost visible modal layer owns the keyboard focus, which HandleKeys() moves and Draw()
 * only reads. Layers are held as plain pointers, so a layer must outlive its registration.
 */
#include "host/OverlayLayers.h"

#include <algorithm>

#include "engine/Guard.h"
#include "engine/ui/FrameSignature.h"

namespace host {
namespace {

constexpr engine::Color FocusRingColor{0.24f, 0.86f, 0.52f, 1.0f};

bool Inside(const engine::OverlayRect& r, engine::Vec2 p) {
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// Scans from the back, so where areas overlap the element listed last wins. `hit` is separate from
// the returned id, so an element with an empty id is not mistaken for a miss.
std::string ElementAt(const OverlayLayer& layer, engine::Vec2 position, engine::Vec2 screenSize, bool& hit) {
  auto elements = layer.Elements(screenSize);
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (Inside(it->area, position)) {
      hit = true;
      return it->id;
    }
  }
  hit = false;
  return {};
}

}  // namespace

void OverlayLayers::Registration::Reset() {
  if (remove) {
    // The action is moved out before it runs, so a nested or second Reset() finds `remove` empty
    // and does nothing.
    auto action = std::move(remove);
    remove = nullptr;
    action();
  }
}

OverlayLayers::Registration OverlayLayers::Add(OverlayLayer& layer, int order) {
  std::uint64_t serial = nextSerial++;
  entries.push_back({&layer, order, serial});
  Registration registration;
  // The registry may go first (end of the run); the weak pointer makes a late removal harmless.
  std::weak_ptr<OverlayLayers*> weak = self;
  // The serial, not the layer's address, names the entry, so a layer added twice loses just the
  // registration being dropped.
  registration.remove = [weak, serial] {
    if (auto alive = weak.lock()) (*alive)->Remove(serial);
  };
  return registration;
}

void OverlayLayers::Remove(std::uint64_t serial) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.serial == serial; });
  if (it == entries.end()) return;
  // The layer may be destroyed right after this; a capture left here would make the next release
  // call into it.
  if (captured == it->layer) captured = nullptr;
  if (focusedLayer == it->layer) {
    focusedLayer = nullptr;
    focusedElement.clear();
  }
  entries.erase(it);
}

std::vector<OverlayLayers::Entry> OverlayLayers::ByPriority() const {
  std::vector<Entry> sorted = entries;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
    // Orders 10, 20, 20 added as serials 1, 2, 3 sort to 3, 2, 1, so among equals the later layer
    // gets presses first and is drawn on top.
    return a.order != b.order ? a.order > b.order : a.serial > b.serial;
  });
  return sorted;
}

bool OverlayLayers::HandlePointer(engine::PointerPhase phase, engine::Vec2 position, engine::Vec2 screenSize) {
  using engine::PointerPhase;
  if (phase == PointerPhase::Down) {
    captured = nullptr;
    for (const Entry& entry : ByPriority()) {
      if (!entry.layer->Visible()) continue;
      bool hit = false;
      std::string element = ElementAt(*entry.layer, position, screenSize, hit);
      if (hit || entry.layer->Modal()) {
        captured = entry.layer;
        // A press on a modal layer's bare area stores an empty id, so sliding onto a button before
        // releasing does not tap it.
        pressedElement = hit ? element : std::string();
        return true;
      }
    }
    return false;
  }
  if (!captured) return false;
  if (phase == PointerPhase::Up) {
    OverlayLayer* layer = captured;
    // Capture ends before OnTap(), which may remove this layer or open another. The elements are
    // read anew, so a button that has left this spot since the press is not tapped.
    captured = nullptr;
    bool hit = false;
    std::string element = ElementAt(*layer, position, screenSize, hit);
    if (hit && element == pressedElement && layer->Visible()) {
      engine::Guarded("Overlay tap", [&] { layer->OnTap(element); });
    }
  }
  return true;
}

void OverlayLayers::Draw(OverlayPainter& painter) {
  auto sorted = ByPriority();
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    if (it->layer->Visible()) engine::Guarded("Overlay layer", [&] { it->layer->Draw(painter); });
  }
  OverlayLayer* modal = TopModal();
  if (!modal || modal != focusedLayer || focusedElement.empty()) return;
  for (const OverlayElement& element : modal->Elements(painter.ScreenSize())) {
    if (element.id != focusedElement) continue;
    // The ring lies outside the element: at height 1920 it is 6 pixels thick and grows the area by
    // 6 on each side; below 640 it stays at 2.
    float ring = std::max(2.0f, painter.ScreenSize().y / 320);
    engine::OverlayRect around{element.area.x - ring, element.area.y - ring, element.area.width + 2 * ring,
                               element.area.height + 2 * ring};
    painter.FrameRect(around, FocusRingColor, ring);
  }
}

OverlayLayer* OverlayLayers::TopModal() const {
  for (const Entry& entry : ByPriority()) {
    if (entry.layer->Visible() && entry.layer->Modal()) return entry.layer;
  }
  return nullptr;
}

bool OverlayLayers::HandleKeys(const std::vector<engine::KeyEvent>& keys, engine::Vec2 screenSize) {
  OverlayLayer* modal = TopModal();
  if (modal != focusedLayer) {
    // A layer that comes up starts without focus.
    focusedLayer = modal;
    focusedElement.clear();
  }
  if (!modal) return false;
  for (const engine::KeyEvent& key : keys) {
    if (!key.down || (key.modifiers & (engine::KeyModifier::Ctrl | engine::KeyModifier::Alt))) continue;
    // Taken afresh for every key: a tap may close the layer or change what it shows.
    if (!modal->Visible()) break;
    std::vector<std::string> focusable;
    for (const OverlayElement& element : modal->Elements(screenSize)) {
      if (element.focusable) focusable.push_back(element.id);
    }
    auto at = std::find(focusable.begin(), focusable.end(), focusedElement);
    if (key.keyCode == engine::KeyCode::Tab && !focusable.empty()) {
      auto count = static_cast<std::ptrdiff_t>(focusable.size());
      std::ptrdiff_t step = key.modifiers & engine::KeyModifier::Shift ? -1 : 1;
      // Without a focus, Tab starts at the first element and Shift+Tab at the last. Adding count
      // keeps the remainder from going negative: with 3 elements, Shift+Tab from index 0 gives (0
      // - 1 + 3) % 3 = 2.
      std::ptrdiff_t next = at == focusable.end() ? (step > 0 ? 0 : count - 1) : ((at - focusable.begin()) + step + count) % count;
      focusedElement = focusable[static_cast<std::size_t>(next)];
    } else if ((key.keyCode == engine::KeyCode::Return || key.keyCode == engine::KeyCode::Space) && at != focusable.end()) {
      std::string element = *at;
      engine::Guarded("Overlay key", [&] { modal->OnTap(element); });
    }
  }
  return true;
}

bool OverlayLayers::Covers(engine::Vec2 position, engine::Vec2 screenSize) const {
  // Mirrors the press branch of HandlePointer() without capturing; the two must agree on which
  // presses a layer takes.
  for (const Entry& entry : ByPriority()) {
    if (!entry.layer->Visible()) continue;
    if (entry.layer->Modal()) return true;
    bool hit = false;
    ElementAt(*entry.layer, position, screenSize, hit);
    if (hit) return true;
  }
  return false;
}

namespace {

// Paints nothing; digests every call instead.
class HashingPainter final : public OverlayPainter {
 public:
  explicit HashingPainter(engine::Vec2 size) : size(size) {}
  engine::Vec2 ScreenSize() const override { return size; }
  void FillRect(const engine::OverlayRect& rect, engine::Color color) override {
    // The leading 1, 2 or 3 marks the kind of call, so a fill and a frame of the same area and
    // colour start differently in the digest.
    hash.Add(1);
    hash.Add(rect);
    hash.Add(color);
  }
  void FrameRect(const engine::OverlayRect& rect, engine::Color color, float thickness) override {
    hash.Add(2);
    hash.Add(rect);
    hash.Add(color);
    hash.Add(thickness);
  }
  void Text(const engine::OverlayRect& rect, std::string_view utf8, float pixelSize, engine::Color color,
            engine::TextAnchor alignment, bool bold) override {
    hash.Add(3);
    hash.Add(rect);
    hash.Add(utf8);
    hash.Add(pixelSize);
    hash.Add(color);
    hash.Add(alignment);
    hash.Add(bold);
  }
  engine::SignatureHasher hash;

 private:
  engine::Vec2 size;
};

}  // namespace

std::uint64_t OverlayLayers::DrawSignature(engine::Vec2 screenSize) {
  // Runs the real Draw(), focus ring included, so a layer's Draw() also runs when nothing is
  // painted.
  HashingPainter painter(screenSize);
  Draw(painter);
  return painter.hash.Value();
}

std::vector<OverlayElement> OverlayLayers::VisibleElements(engine::Vec2 screenSize) const {
  std::vector<OverlayElement> all;
  for (const Entry& entry : ByPriority()) {
    if (!entry.layer->Visible()) continue;
    auto elements = entry.layer->Elements(screenSize);
    all.insert(all.end(), elements.begin(), elements.end());
  }
  return all;
}

bool OverlayLayers::AnyModalVisible() const {
  return std::any_of(entries.begin(), entries.end(),
                     [](const Entry& e) { return e.layer->Visible() && e.layer->Modal(); });
}

}  // namespace host
