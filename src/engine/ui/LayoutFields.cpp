// Setting fields from layout values: each component lists its fields, and the value of each is
// checked against the field's type (booleans, integers, numbers, strings, vectors, colours, enums,
// assets). Object and component references and listeners are queued to resolve once every
// object exists. Also the node's "rect": anchor presets, the rectangle's fields, then offsets.
#include "engine/ui/LayoutLoaderImpl.h"

#include <cmath>
#include <limits>

#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace engine {
namespace layout {
namespace {

// Moves values from a layout's JSON objects into live components and rectangles. A component lists
// its fields through VisitFields, and FieldApplier answers each call by looking the name up,
// checking the value and writing it straight into the field. What points at other objects is
// queued in BuildState with the field's address, so the owner must stay where it is until the
// queue is resolved. Names that were looked up are remembered, and RejectUnknown, called after the
// visit, reports the rest. In the preset table each pair is the minimum and maximum anchor with y
// pointing up, so "topStretch" is (0, 1) to (1, 1).
const std::map<std::string, std::pair<Vec2, Vec2>, std::less<>>& AnchorPresets() {
  static const std::map<std::string, std::pair<Vec2, Vec2>, std::less<>> presets = {
      {"stretch", {{0, 0}, {1, 1}}},        {"center", {{0.5f, 0.5f}, {0.5f, 0.5f}}},
      {"top", {{0.5f, 1}, {0.5f, 1}}},      {"bottom", {{0.5f, 0}, {0.5f, 0}}},
      {"left", {{0, 0.5f}, {0, 0.5f}}},     {"right", {{1, 0.5f}, {1, 0.5f}}},
      {"topLeft", {{0, 1}, {0, 1}}},        {"topRight", {{1, 1}, {1, 1}}},
      {"bottomLeft", {{0, 0}, {0, 0}}},     {"bottomRight", {{1, 0}, {1, 0}}},
      {"topStretch", {{0, 1}, {1, 1}}},     {"bottomStretch", {{0, 0}, {1, 0}}},
      {"leftStretch", {{0, 0}, {0, 1}}},    {"rightStretch", {{1, 0}, {1, 1}}},
      {"middleStretch", {{0, 0.5f}, {1, 0.5f}}}, {"centerStretch", {{0.5f, 0}, {0.5f, 1}}},
  };
  return presets;
}

// Sets the fields a component lists from one JSON object and remembers the references.
class FieldApplier final : public FieldVisitor {
 public:
  // Keeps references to everything but where and typeName, so the JSON object must outlive the
  // applier.
  FieldApplier(LayoutLoader::Impl& impl, BuildState& state, SceneObject& self, const Json& values, Context where,
               std::string typeName)
      : impl(impl), state(state), self(self), values(values), where(std::move(where)), typeName(std::move(typeName)) {}

  void Field(std::string_view name, bool& value) override {
    // All the field methods share this pattern: a key that is absent leaves the field at the value
    // it already has, and a value of the wrong type throws.
    if (const Json* v = Take(name)) {
      if (!v->is_boolean()) Wrong(name, "true or false", *v);
      value = v->get<bool>();
    }
  }
  void Field(std::string_view name, int& value) override {
    if (const Json* v = Take(name)) value = Integer(name, *v);
  }
  void Field(std::string_view name, float& value) override {
    if (const Json* v = Take(name)) {
      if (!IsFloat(*v)) Wrong(name, "a number", *v);
      value = v->get<float>();
    }
  }
  void Field(std::string_view name, std::string& value) override {
    if (const Json* v = Take(name)) {
      if (!v->is_string()) Wrong(name, "a string", *v);
      value = v->get<std::string>();
    }
  }
  void Field(std::string_view name, Vec2& value) override {
    if (const Json* v = Take(name)) {
      auto n = Numbers(name, *v, 2, 2, "[x, y]");
      value = {n[0], n[1]};
    }
  }
  void Field(std::string_view name, Vec3& value) override {
    if (const Json* v = Take(name)) {
      auto n = Numbers(name, *v, 2, 3, "[x, y, z]");
      // z may be left out and is then 0: [3, 4] gives (3, 4, 0).
      value = {n[0], n[1], n.size() > 2 ? n[2] : 0};
    }
  }
  void Field(std::string_view name, Color& value) override {
    if (const Json* v = Take(name)) {
      if (v->is_string()) {
        if (!ParseColor(v->get<std::string>(), value)) Wrong(name, "a colour (\"#RRGGBB\", a name, or [r, g, b, a])", *v);
        return;
      }
      auto n = Numbers(name, *v, 3, 4, "a colour [r, g, b, a]");
      // Alpha defaults to 1, so [1, 0, 0] is opaque red. The minimum of three numbers also rules
      // out the {"x", "y"} form that Numbers accepts for vectors.
      value = {n[0], n[1], n[2], n.size() > 3 ? n[3] : 1};
    }
  }
  void Field(std::string_view name, std::vector<std::string>& value) override {
    if (const Json* v = Take(name)) {
      if (!v->is_array()) Wrong(name, "an array of strings", *v);
      // The layout's list replaces the field's default entries instead of adding to them.
      value.clear();
      for (const Json& item : *v) {
        if (!item.is_string()) Wrong(name, "an array of strings", *v);
        value.push_back(item.get<std::string>());
      }
    }
  }
  void Field(std::string_view name, std::vector<float>& value) override {
    if (const Json* v = Take(name)) {
      if (!v->is_array()) Wrong(name, "an array of numbers", *v);
      value.clear();
      for (const Json& item : *v) {
        if (!IsFloat(item)) Wrong(name, "an array of numbers", *v);
        value.push_back(item.get<float>());
      }
    }
  }
  void Field(std::string_view name, SceneObject*& value) override {
    if (const Json* v = Take(name)) {
      if (!v->is_string() && !v->is_null()) Wrong(name, "an object path or null", *v);
      // The target may not be built yet, so only the kind of value is checked now and the path is
      // looked up later. Of the last two members one is set: the single pointer here, the vector
      // in the list overload.
      state.objects.push_back({At(name), &self, *v, &value, nullptr});
    }
  }
  void Field(std::string_view name, std::vector<SceneObject*>& value) override {
    if (const Json* v = Take(name)) {
      if (!v->is_array()) Wrong(name, "an array of object paths", *v);
      for (const Json& item : *v) {
        if (!item.is_string()) Wrong(name, "an array of object paths", *v);
      }
      state.objects.push_back({At(name), &self, *v, nullptr, &value});
    }
  }
  void ComponentRef(std::string_view name, ComponentRefSlot& slot) override {
    if (const Json* v = Take(name)) {
      if (!v->is_string() && !v->is_null()) Wrong(name, "an object path or null", *v);
      // The flag tells the resolver whether the slot takes one reference or a list.
      state.components.push_back({At(name), &self, *v, slot, false});
    }
  }
  void ComponentRefList(std::string_view name, ComponentRefSlot& slot, std::size_t&) override {
    if (const Json* v = Take(name)) {
      if (!v->is_array()) Wrong(name, "an array of object paths", *v);
      for (const Json& item : *v) {
        if (!item.is_string()) Wrong(name, "an array of object paths", *v);
      }
      state.components.push_back({At(name), &self, *v, slot, true});
    }
  }
  void Asset(std::string_view name, AssetSlot& slot) override {
    if (const Json* v = Take(name)) {
      // An explicit null clears the asset, unlike an absent key, which keeps the default.
      if (v->is_null()) {
        slot.assign(nullptr);
        return;
      }
      slot.assign(impl.ResolveAsset(slot, *v, At(name)));
    }
  }
  void Event(std::string_view name, Signal<>& signal) override {
    if (const Json* v = Take(name)) {
      // The shape of the listeners is checked before queuing, so the later resolving step can read
      // target and method as strings.
      CheckListeners(name, *v);
      state.events.push_back({At(name), &self, *v, &signal, nullptr});
    }
  }
  void Event(std::string_view name, Signal<bool>& signal) override {
    if (const Json* v = Take(name)) {
      CheckListeners(name, *v);
      state.events.push_back({At(name), &self, *v, nullptr, &signal});
    }
  }
  // Takes either a name or its position: with names {"Left", "Right"}, both "Right" and 1 store 1.
  // Names must match exactly, including case.
  void EnumField(std::string_view name, int& value, const std::string_view* names, std::size_t count) override {
    const Json* v = Take(name);
    if (!v) return;
    std::string choices;
    for (std::size_t i = 0; i < count; ++i) choices += (i ? ", " : "") + std::string(names[i]);
    if (v->is_string()) {
      for (std::size_t i = 0; i < count; ++i) {
        if (names[i] == v->get<std::string>()) {
          value = static_cast<int>(i);
          return;
        }
      }
      Wrong(name, "one of " + choices, *v);
    }
    int raw = Integer(name, *v);
    // With no names listed there is no range to check against, so any integer that fits an int is
    // taken.
    if (count > 0 && (raw < 0 || static_cast<std::size_t>(raw) >= count)) Wrong(name, "one of " + choices, *v);
    value = raw;
  }

  // Keys of the JSON object that no listed field took.
  void RejectUnknown(const std::set<std::string>& ignore) const {
    // Meaningful only after VisitFields has run, since until then no name counts as used and every
    // key would be reported.
    for (const auto& [key, value] : values.items()) {
      if (ignore.contains(key) || used.contains(key)) continue;
      Fail(where.file, where.path, typeName + "." + key, "unknown field of " + typeName + where.origin);
    }
  }

 private:
  // Marks the name as used as soon as it is found. The pointer leads into values and stays valid
  // as long as that object does.
  const Json* Take(std::string_view name) {
    auto it = values.find(name);
    if (it == values.end()) return nullptr;
    used.emplace(name);
    return &*it;
  }

  Context At(std::string_view name) const {
    // Copies the context with the field filled in, such as "Button.color", so that a reference
    // failing later can still name its origin.
    Context at = where;
    at.field = typeName + "." + std::string(name);
    return at;
  }

  [[noreturn]] void Wrong(std::string_view name, const std::string& expected, const Json& got) const {
    Fail(where.file, where.path, typeName + "." + std::string(name),
         "wrong value type: expected " + expected + ", got " + Describe(got) + where.origin);
  }

  int Integer(std::string_view name, const Json& v) const {
    // Only values that fit an int are converted; anything else would be undefined.
    if (v.is_number()) {
      // A double holds every int exactly, so one comparison covers signed, unsigned and floating
      // input. 3.0 is accepted as 3, while 3.5 fails the floor test and 3000000000 the range test.
      double d = v.get<double>();
      if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() && d == std::floor(d)) {
        return v.is_number_float() ? static_cast<int>(d) : static_cast<int>(v.get<std::int64_t>());
      }
    }
    Wrong(name, "an integer", v);
  }

  // Returns between min and max numbers, so callers may index up to min - 1 unchecked and must
  // test the size beyond that.
  std::vector<float> Numbers(std::string_view name, const Json& v, std::size_t min, std::size_t max,
                             const std::string& shape) const {
    std::vector<float> out;
    // The object form is open only to shapes that need at most two numbers, which here means the
    // vectors; a colour given as an object falls through to the array check and fails.
    if (v.is_object() && min <= 2) {
      static const char* keys[] = {"x", "y", "z"};
      for (const auto& [key, item] : v.items()) {
        // Extra keys are refused, and "z" counts as extra when at most two numbers are allowed, so
        // a misspelt key is not silently dropped.
        if (key != "x" && key != "y" && !(max > 2 && key == "z")) Wrong(name, shape, v);
      }
      // Reads in the fixed order x, y, z, whatever the order of keys in the file.
      for (std::size_t i = 0; i < max; ++i) {
        if (v.contains(keys[i])) {
          if (!IsFloat(v[keys[i]])) Wrong(name, shape, v);
          out.push_back(v[keys[i]].get<float>());
        } else if (i < min) {
          Wrong(name, shape, v);
        }
      }
      return out;
    }
    if (!v.is_array() || v.size() < min || v.size() > max) Wrong(name, shape, v);
    for (const Json& item : v) {
      if (!IsFloat(item)) Wrong(name, shape, v);
      out.push_back(item.get<float>());
    }
    return out;
  }

  void CheckListeners(std::string_view name, const Json& v) const {
    if (!v.is_array()) Wrong(name, "an array of {\"target\", \"method\"}", v);
    for (const Json& listener : v) {
      if (!listener.is_object() || !listener.contains("target") || !listener["target"].is_string() ||
          !listener.contains("method") || !listener["method"].is_string()) {
        Wrong(name, "an array of {\"target\", \"method\"}", v);
      }
      for (const auto& [key, item] : listener.items()) {
        // "component" is optional; any other extra key is an error, so a typing slip in a listener
        // shows up at load.
        if (key != "target" && key != "method" && key != "component") Wrong(name, "an array of {\"target\", \"method\"}", v);
      }
    }
  }

  LayoutLoader::Impl& impl;
  BuildState& state;
  SceneObject& self;
  const Json& values;
  Context where;
  std::string typeName;
  // Names taken so far, including those whose values were only queued.
  std::set<std::string, std::less<>> used;
};

}  // namespace

// Fills one component from its JSON object. References are still unresolved on return; they wait
// in state.
void ApplyComponentFields(LayoutLoader::Impl& impl, BuildState& state, SceneObject& object, Component& component,
                          const Json& values, const Context& where) {
  FieldApplier applier(impl, state, object, values, where, component.TypeName());
  component.VisitFields(applier);
  // "type" sits in the same object but is not a field the applier takes, so it is exempted by
  // name.
  applier.RejectUnknown({"type"});
}

// The order is part of the result: preset, then listed fields, then offsets. A field that sets the
// same anchors as the preset wins, because it is written later.
void ApplyRect(LayoutLoader::Impl& impl, BuildState& state, RectTransform& rect, const Node& node, SceneObject& object,
               const Context& base) {
  const Json& values = node.rect;
  if (values.contains("anchors")) {
    const Json& preset = values["anchors"];
    // A preset that is not a string is treated like an unknown name, so both end in the same
    // message with the list of choices.
    auto found = preset.is_string() ? AnchorPresets().find(preset.get<std::string>()) : AnchorPresets().end();
    if (found == AnchorPresets().end()) {
      std::string names;
      for (const auto& [name, anchors] : AnchorPresets()) names += (names.empty() ? "" : ", ") + name;
      Fail(node.file, base.path, "rect.anchors", "wrong value type: expected one of " + names + ", got " + Describe(preset) + node.origin);
    }
    rect.SetAnchors(found->second.first, found->second.second);
  }
  // The type name "rect" gives error fields such as "rect.offsetMin".
  FieldApplier applier(impl, state, object, values, base, "rect");
  rect.VisitFields(applier);
  // Offsets go last: they are relative to the anchors and pivot set above.
  Vec2 offset;
  // The key is tested first because Field leaves offset untouched when it is absent, and the
  // setter would then overwrite the rectangle with a value the layout never gave. Going through
  // the applier also marks the key as used.
  if (values.contains("offsetMin")) {
    applier.Field("offsetMin", offset);
    rect.SetOffsetMin(offset);
  }
  if (values.contains("offsetMax")) {
    applier.Field("offsetMax", offset);
    rect.SetOffsetMax(offset);
  }
  // "anchors" was read directly from the JSON and not through the applier, so it has to be
  // exempted here.
  applier.RejectUnknown({"anchors"});
}

}  // namespace layout

}  // namespace engine
