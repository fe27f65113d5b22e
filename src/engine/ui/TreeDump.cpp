/*
 * Prints a scene tree as indented text by walking it depth first. DumpObject writes one line per
 * object, then optionally its components with their fields, then its children two spaces deeper.
 * Field values come from DumpVisitor, handed to each component's VisitFields; it only reads the
 * references it receives. All output goes into one string stream owned by DumpTree.
 */
#include "engine/ui/TreeDump.h"

#include <cstdio>
#include <sstream>

#include "engine/ui/LayoutError.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// %g keeps six significant digits and drops trailing zeros: 150 prints as "150", 0.1f as "0.1" and
// 1234567 as "1.23457e+06". Small differences between values can therefore vanish in the dump.
std::string Number(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}

std::string Vector(std::initializer_list<float> values) {
  std::string text = "(";
  bool first = true;
  for (float v : values) {
    if (!first) text += ", ";
    text += Number(v);
    first = false;
  }
  return text + ")";
}

// Writes "name = value" for every field a component lists.
class DumpVisitor final : public FieldVisitor {
 public:
  // Keeps a reference to the stream, so the visitor must not outlive it.
  DumpVisitor(std::ostringstream& out, std::string indent) : out(out), indent(std::move(indent)) {}

  void Field(std::string_view name, bool& value) override { Line(name, value ? "true" : "false"); }
  void Field(std::string_view name, int& value) override { Line(name, std::to_string(value)); }
  void Field(std::string_view name, float& value) override { Line(name, Number(value)); }
  void Field(std::string_view name, std::string& value) override { Line(name, "\"" + value + "\""); }
  void Field(std::string_view name, Vec2& value) override { Line(name, Vector({value.x, value.y})); }
  void Field(std::string_view name, Vec3& value) override { Line(name, Vector({value.x, value.y, value.z})); }
  void Field(std::string_view name, Color& value) override { Line(name, Vector({value.r, value.g, value.b, value.a})); }
  void Field(std::string_view name, std::vector<std::string>& value) override {
    std::string text;
    // An empty text marks the first item. The quotes make even an empty string add two characters,
    // so the separator still appears after it.
    for (const auto& v : value) text += (text.empty() ? "" : ", ") + ("\"" + v + "\"");
    Line(name, "[" + text + "]");
  }
  void Field(std::string_view name, std::vector<float>& value) override {
    std::string text;
    for (float v : value) text += (text.empty() ? "" : ", ") + Number(v);
    Line(name, "[" + text + "]");
  }
  void Field(std::string_view name, SceneObject*& value) override { Line(name, PathOf(value)); }
  void Field(std::string_view name, std::vector<SceneObject*>& value) override {
    std::string text;
    for (SceneObject* v : value) text += (text.empty() ? "" : ", ") + PathOf(v);
    Line(name, "[" + text + "]");
  }
  // Shows the path of the object that owns the component, not the component's type.
  void ComponentRef(std::string_view name, ComponentRefSlot& slot) override {
    Line(name, slot.current ? PathOf(&slot.current->Object()) : "null");
  }
  // Gives just the number of references, without walking to the single targets.
  void ComponentRefList(std::string_view name, ComponentRefSlot&, std::size_t& count) override {
    Line(name, std::to_string(count) + " references");
  }
  void Asset(std::string_view name, AssetSlot& slot) override { Line(name, slot.present ? "<asset>" : "null"); }
  void Event(std::string_view name, Signal<>& signal) override {
    Line(name, std::to_string(signal.ListenerCount()) + " listeners");
  }
  void Event(std::string_view name, Signal<bool>& signal) override {
    Line(name, std::to_string(signal.ListenerCount()) + " listeners");
  }

 private:
  // The quotes set a path apart from a missing object, which prints as a bare null.
  static std::string PathOf(const SceneObject* object) { return object ? "'" + object->Path() + "'" : "null"; }
  void Line(std::string_view name, const std::string& value) { out << indent << name << " = " << value << "\n"; }

  std::ostringstream& out;
  std::string indent;
};

std::string TypeOf(const Component& component) {
  // Falls back on the C++ type when no name is set; typeid on the reference yields the type of the
  // actual object, not Component.
  return component.TypeName().empty() ? ReadableTypeName(typeid(component)) : component.TypeName();
}

void DumpObject(const SceneObject& object, int depth, const TreeDumpOptions& options, std::ostringstream& out) {
  // Leaves out the whole subtree, since the children are reached from here. ActiveSelf is the
  // object's own flag, so an active child of an inactive parent gets no "(inactive)" mark.
  if (!options.includeInactive && !object.ActiveSelf()) return;
  std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  out << indent << (object.Name().empty() ? "<root>" : object.Name());
  if (!object.ActiveSelf()) out << " (inactive)";
  out << " [";
  bool first = true;
  for (const auto& component : object.Components()) {
    out << (first ? "" : ", ") << TypeOf(*component);
    if (!component->Enabled()) out << " (disabled)";
    first = false;
  }
  out << "]";
  if (options.rects) {
    if (auto* rect = object.GetComponent<RectTransform>()) {
      Rect r = rect->WorldRect();
      out << " rect=" << Vector({r.x, r.y, r.width, r.height});
    }
  }
  out << "\n";
  if (options.fields) {
    for (const auto& component : object.Components()) {
      out << indent << "  - " << TypeOf(*component) << "\n";
      // Fields sit six spaces inside the object's indent: at depth 1 the object starts at column
      // 2, its component lines at 4 and the fields at 8.
      DumpVisitor visitor(out, indent + "      ");
      component->VisitFields(visitor);
    }
  }
  // Children come after the object's own components and fields, so those lines stay next to their
  // owner.
  for (const auto& child : object.Children()) DumpObject(*child, depth + 1, options, out);
}

}  // namespace

std::string DumpTree(const SceneObject& root, const TreeDumpOptions& options) {
  std::ostringstream out;
  DumpObject(root, 0, options, out);
  return out.str();
}

}  // namespace engine
