/*
 * Answers what a user could see and tap at this moment, from two sources: the overlay layers'
 * elements and the active part of the scene tree. Selector::Make checks and compiles the search
 * terms once; Find then tests overlay elements and after them the flattened scene, so matches from
 * the overlay come first in the result. Whether a label or an object shows is asked of
 * UiSystem::Instance(); without an instance no label counts as visible and no scene object has a
 * screen area. Screen positions come from the outermost root canvas above an object.
 */
#include "app/UiQuery.h"

#include <re2/re2.h>

#include <sstream>
#include <stdexcept>

#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TreeDump.h"
#include "engine/ui/UiSystem.h"

namespace app {
namespace {

std::string ShownText(const engine::Label& label) {
  std::string text;
  for (const engine::TextRun& run : label.Runs()) text += run.text;
  return text;
}

// Climbs from the parent and takes the nearest ancestor for each name, which is enough, since a
// nearer match only leaves more ancestors for the names still to find. For chain a/b/c and an
// object c under x under b under a, `next` starts at 2, stays there at x, drops to 1 at b and to 0
// at a, so the object matches.
bool IdMatches(const engine::SceneObject& object, const std::vector<std::string>& chain) {
  if (chain.empty() || object.Name() != chain.back()) return false;
  std::size_t next = chain.size() - 1;  // names still to find, from the end of the chain
  for (const engine::SceneObject* up = object.Parent(); up && next > 0; up = up->Parent()) {
    if (up->Name() == chain[next - 1]) --next;
  }
  return next == 0;
}

// The climb goes on after a hit, so the outermost root canvas wins. Null when there is none on the
// way up.
const engine::Canvas* RootCanvasOf(const engine::SceneObject& object) {
  const engine::Canvas* found = nullptr;
  for (const engine::SceneObject* o = &object; o; o = o->Parent()) {
    if (auto* canvas = o->GetComponent<engine::Canvas>(); canvas && canvas->IsRootCanvas()) found = canvas;
  }
  return found;
}

// The visible part of an object on screen, if it has one.
bool ScreenArea(const engine::SceneObject& object, engine::Rect& area) {
  // On false `area` keeps what the caller had in it, so the result must be looked at before the
  // rectangle is used.
  const engine::UiSystem* ui = engine::UiSystem::Instance();
  auto* rect = object.GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = RootCanvasOf(object);
  if (!ui || !rect || !canvas) return false;
  engine::Rect visible = ui->VisibleRect(*rect);
  if (visible.width <= 0 || visible.height <= 0) return false;
  area = canvas->CanvasToScreen(visible);
  return true;
}

// Lists parents before their children, beginning with the object itself. An inactive object ends
// the descent, which leaves out its whole subtree.
void ActiveObjects(const engine::SceneObject& object, std::vector<const engine::SceneObject*>& out) {
  if (!object.ActiveInHierarchy()) return;
  out.push_back(&object);
  for (const auto& child : object.Children()) ActiveObjects(*child, out);
}

// Tries the object's own label first, then, if `below` is set, its descendants depth first, and
// returns the first match. An inactive object hides everything under it.
const engine::Label* VisibleLabelMatching(const engine::SceneObject& object, const Selector& selector, bool below) {
  const engine::UiSystem* ui = engine::UiSystem::Instance();
  if (!object.ActiveInHierarchy()) return nullptr;
  if (auto* label = object.GetComponent<engine::Label>(); label && ui && ui->IsVisible(*label) &&
                                                          selector.TextMatches(ShownText(*label))) {
    return label;
  }
  if (!below) return nullptr;
  for (const auto& child : object.Children()) {
    if (const engine::Label* found = VisibleLabelMatching(*child, selector, true)) return found;
  }
  return nullptr;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

Selector Selector::Make(std::optional<std::string> text, std::optional<std::string> id) {
  if (!text && !id) throw std::invalid_argument("a selector needs `text` or `id`");
  Selector selector;
  selector.text = std::move(text);
  selector.id = std::move(id);
  if (selector.text) {
    RE2::Options options;
    // A bad pattern is reported through the exception below, so RE2 need not log it as well.
    options.set_log_errors(false);
    auto pattern = std::make_shared<const RE2>(*selector.text, options);
    if (!pattern->ok()) throw std::invalid_argument("bad regular expression " + Quoted(*selector.text) + ": " + pattern->error());
    selector.textPattern = std::move(pattern);
  }
  if (selector.id) {
    std::stringstream parts(*selector.id);
    std::string part;
    // Empty names at the front or in the middle are refused: "/a" and "a//b" both throw. A single
    // trailing slash adds no part, so "a/" gives the chain {a}. An empty id yields no parts at all
    // and is caught after the loop.
    while (std::getline(parts, part, '/')) {
      if (part.empty()) throw std::invalid_argument("empty name in id " + Quoted(*selector.id));
      selector.idChain.push_back(part);
    }
    if (selector.idChain.empty()) throw std::invalid_argument("empty id");
  }
  return selector;
}

// A full match is needed: "Install" does not match the label "Install now", while "Install.*"
// does.
bool Selector::TextMatches(const std::string& shown) const { return !textPattern || RE2::FullMatch(shown, *textPattern); }

std::string Selector::Describe() const {
  std::string out;
  if (text) out += "text " + Quoted(*text);
  if (id) out += std::string(out.empty() ? "" : " and ") + "id " + Quoted(*id);
  return out;
}

std::vector<FoundElement> UiQuery::Find(const Selector& selector) const {
  std::vector<FoundElement> found;
  // Overlay layers first: they are on top.
  for (const host::OverlayElement& element : layers.VisibleElements(screenSize)) {
    if (!selector.TextMatches(element.text)) continue;
    // Overlay ids are compared as one whole string, slashes included; the chain applies to scene
    // objects only.
    if (selector.id && element.id != *selector.id) continue;
    FoundElement result;
    result.description = "overlay " + Quoted(element.id) + (element.text.empty() ? "" : " text " + Quoted(element.text));
    // An element without an area is still reported, only with onScreen false.
    result.onScreen = element.area.width > 0 && element.area.height > 0;
    result.area = {element.area.x, element.area.y, element.area.width, element.area.height};
    result.center = {element.area.x + element.area.width / 2, element.area.y + element.area.height / 2};
    found.push_back(result);
  }
  std::vector<const engine::SceneObject*> objects;
  ActiveObjects(scene.Root(), objects);
  for (const engine::SceneObject* object : objects) {
    // The root is not reported itself, but its name can still serve as the first name of an id
    // chain.
    if (object == &scene.Root()) continue;
    const engine::Label* label = nullptr;
    if (selector.id) {
      if (!IdMatches(*object, selector.idChain)) continue;
      // The result describes the object the id names, even when the matching label sits further
      // down; the label only adds its text to the description.
      if (selector.text && !(label = VisibleLabelMatching(*object, selector, true))) continue;
    } else {
      // With text alone only the object's own label counts. Searching below as well would report
      // every ancestor of the label too.
      label = VisibleLabelMatching(*object, selector, false);
      if (!label) continue;
    }
    FoundElement result;
    result.description = object->Path() + (label ? " text " + Quoted(ShownText(*label)) : "");
    engine::Rect area;
    // The area and center are meaningful only when onScreen is true.
    result.onScreen = ScreenArea(*object, area);
    result.area = area;
    result.center = area.Center();
    found.push_back(result);
  }
  return found;
}

std::vector<FoundElement> UiQuery::Selectables() const {
  std::vector<FoundElement> found;
  for (const host::OverlayElement& element : layers.VisibleElements(screenSize)) {
    // Unlike Find, elements and objects without a visible area are dropped here, so onScreen can
    // be set to true outright.
    if (element.area.width <= 0 || element.area.height <= 0) continue;
    found.push_back({"overlay " + Quoted(element.id), true,
                     {element.area.x + element.area.width / 2, element.area.y + element.area.height / 2},
                     {element.area.x, element.area.y, element.area.width, element.area.height}});
  }
  std::vector<const engine::SceneObject*> objects;
  ActiveObjects(scene.Root(), objects);
  for (const engine::SceneObject* object : objects) {
    auto* selectable = object->GetComponent<engine::Selectable>();
    if (!selectable || !selectable->IsInteractive()) continue;
    engine::Rect area;
    if (!ScreenArea(*object, area)) continue;
    found.push_back({object->Path(), true, area.Center(), area});
  }
  return found;
}

std::string UiQuery::DumpVisible() const {
  std::ostringstream out;
  engine::TreeDumpOptions options;
  options.includeInactive = false;
  out << engine::DumpTree(scene.Root(), options);
  out << "Visible texts:\n";
  const engine::UiSystem* ui = engine::UiSystem::Instance();
  std::vector<const engine::SceneObject*> objects;
  ActiveObjects(scene.Root(), objects);
  for (const engine::SceneObject* object : objects) {
    auto* label = object->GetComponent<engine::Label>();
    // Lists label texts one per line with their paths, so a reader can copy either into a
    // selector.
    if (label && ui && ui->IsVisible(*label)) out << "  " << object->Path() << ": " << Quoted(ShownText(*label)) << "\n";
  }
  if (ui && ui->Focus().Focused()) out << "Keyboard focus: " << ui->Focus().Focused()->Path() << "\n";
  auto elements = layers.VisibleElements(screenSize);
  if (!elements.empty()) {
    out << "Overlay elements:\n";
    for (const auto& element : elements) out << "  " << element.id << ": " << Quoted(element.text) << "\n";
  }
  if (!layers.FocusedElement().empty()) out << "Overlay keyboard focus: " << layers.FocusedElement() << "\n";
  return out.str();
}

}  // namespace app
