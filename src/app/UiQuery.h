#pragma once
// What an automation flow sees of the screen: visible labels by text, active objects by an id
// chain, and the overlay layers' elements. `text` is a regular expression matched against a whole
// visible label (its shown text, tags removed); `id` is a chain of names separated by "/": the
// last is the object's own name, the others must appear in that order among its ancestors (not
// necessarily adjacent). Given both, an object matching the id must show a matching label itself
// or below it. Only active objects count.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Scene.h"
#include "host/OverlayLayers.h"

namespace re2 {
class RE2;
}

namespace app {

struct Selector {
  std::optional<std::string> text;
  std::optional<std::string> id;
  std::shared_ptr<const re2::RE2> textPattern;  // compiled `text` (RE2: matching time linear in the text)
  std::vector<std::string> idChain;

  // Throws std::invalid_argument for an empty selector, a bad regular expression or an empty name.
  static Selector Make(std::optional<std::string> text, std::optional<std::string> id);
  // Whether `shown` matches `text` as a whole (true without a `text`).
  bool TextMatches(const std::string& shown) const;
  // `text "Install"` / `id "a/b"` / both, for messages.
  std::string Describe() const;
};

struct FoundElement {
  std::string description;  // object path or overlay element, with its text
  bool onScreen = false;    // has a visible area to tap
  engine::Vec2 center;      // window pixels
  engine::Rect area;        // window pixels, origin top-left
};

class UiQuery {
 public:
  UiQuery(const engine::Scene& scene, const host::OverlayLayers& layers, engine::Vec2 screenSize)
      : scene(scene), layers(layers), screenSize(screenSize) {}

  std::vector<FoundElement> Find(const Selector& selector) const;
  // What a finger could tap: active buttons and toggles with a visible area, and the overlay
  // layers' elements.
  std::vector<FoundElement> Selectables() const;
  // The active tree with rectangles, the visible label texts and the overlay elements.
  std::string DumpVisible() const;

 private:
  const engine::Scene& scene;
  const host::OverlayLayers& layers;
  engine::Vec2 screenSize;
};

}  // namespace app
