// Building nodes into a scene: each object with its components (the layout rectangle first when
// any component needs one), then, once every object exists, object and component references
// resolved by path and listeners wired to the methods their targets declare.
#include "engine/ui/LayoutLoaderImpl.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace layout {
namespace {

// Lists the methods a component declares for layout listeners.
class MethodCollector final : public FieldVisitor {
 public:
  std::vector<std::string> methods;
  // The other overrides are empty, so a walk with this collector gathers the declared method names
  // and leaves the fields it is handed unchanged.
  void Method(std::string_view name) override { methods.emplace_back(name); }
  void Field(std::string_view, bool&) override {}
  void Field(std::string_view, int&) override {}
  void Field(std::string_view, float&) override {}
  void Field(std::string_view, std::string&) override {}
  void Field(std::string_view, Vec2&) override {}
  void Field(std::string_view, Vec3&) override {}
  void Field(std::string_view, Color&) override {}
  void Field(std::string_view, std::vector<std::string>&) override {}
  void Field(std::string_view, std::vector<float>&) override {}
  void Field(std::string_view, SceneObject*&) override {}
  void Field(std::string_view, std::vector<SceneObject*>&) override {}
  void ComponentRef(std::string_view, ComponentRefSlot&) override {}
  void ComponentRefList(std::string_view, ComponentRefSlot&, std::size_t&) override {}
  void Asset(std::string_view, AssetSlot&) override {}
  void Event(std::string_view, Signal<>&) override {}
  void Event(std::string_view, Signal<bool>&) override {}
};

}  // namespace

SceneObject& Builder::Build(const Node& node, SceneObject& parent, bool forceInactive) {
  // The parent's path is worked out once here; the recursion then extends it name by name.
  // forceInactive stops at this object, as children are built with false and keep their own active
  // setting.
  return Build(node, parent, Shown(parent), forceInactive);
}

SceneObject& Builder::Build(const Node& node, SceneObject& parent, const std::string& parentPath, bool forceInactive) {
  SceneObject& object = parent.CreateChild(node.name, forceInactive ? false : node.active);
  // FindPath searches these roots when a path starts at the top, so each object placed directly
  // under top has to be listed.
  if (&parent == &top) roots.push_back(&object);
  state.built.push_back(&object);
  state.fileOf[&object] = node.file;
  std::string path = JoinPath(parentPath, node.name);
  Context base{node.file, path, "", node.origin};

  // Make every component first: whether the object needs a layout rectangle depends on them,
  // and the rectangle goes first on the object.
  std::vector<std::pair<std::unique_ptr<Component>, const Json*>> made;
  RectTransform* rect = nullptr;
  // A rectangle is needed when the node gives rect values, when the parent has one, or when a
  // component below turns out to be a UiBehaviour. Since children are built after their parent is
  // complete, a rectangle on one object leads to one on each node built beneath it.
  bool needsRect = !node.rect.is_null() || parent.GetComponent<RectTransform>() != nullptr;
  for (const Json& entry : node.components) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      Fail(node.file, path, "components", "a component is {\"type\": \"Name\", fields...}, got " + Describe(entry) + node.origin);
    }
    std::string type = entry["type"].get<std::string>();
    std::unique_ptr<Component> component = impl.registry.Create(type);
    if (!component) Fail(node.file, path, "components", "unknown component type '" + type + "'" + node.origin);
    if (dynamic_cast<UiBehaviour*>(component.get())) needsRect = true;
    if (dynamic_cast<RectTransform*>(component.get())) {
      if (rect) Fail(node.file, path, "components", "two RectTransform components" + node.origin);
      // Attached at once, while the other components wait in made, which is what puts the
      // rectangle first on the object.
      rect = static_cast<RectTransform*>(&object.AddComponent(std::move(component)));
      continue;
    }
    made.emplace_back(std::move(component), &entry);
  }
  if (!rect && needsRect) {
    // The registry gets the first chance to supply the rectangle, with a plain RectTransform when
    // it has none. The type name is filled in if empty because Wire compares a listener's
    // "component" with TypeName.
    auto made_ = impl.registry.Create("RectTransform");
    if (!made_) made_ = std::make_unique<RectTransform>();
    rect = static_cast<RectTransform*>(&object.AddComponent(std::move(made_)));
    if (rect->TypeName().empty()) rect->SetTypeName("RectTransform");
  }
  // Pairs each component with its layout entry, the rectangle's first. Fields are applied after
  // this list is complete, so every component is already on the object by then. The entries are
  // pointers into node, which must stay alive until then.
  std::vector<std::pair<Component*, const Json*>> created;
  for (const Json& entry : node.components) {
    if (entry["type"] == "RectTransform") created.emplace_back(rect, &entry);
  }
  for (auto& [component, entry] : made) created.emplace_back(&object.AddComponent(std::move(component)), entry);
  // The node's own rect values come before the component fields, so a RectTransform entry that
  // sets the same value wins. rect cannot be null here, since a given node.rect set needsRect.
  if (!node.rect.is_null()) ApplyRect(impl, state, *rect, node, object, base);
  for (auto& [component, entry] : created) ApplyComponentFields(impl, state, object, *component, *entry, base);
  for (const Node& child : node.children) Build(child, object, path, false);
  return object;
}

// Call this after all nodes are built, because a path may name an object that comes later in the
// layout. The pending entries point at the fields to fill, so their components must still exist.
void Builder::ResolveAll() {
  for (PendingObject& pending : state.objects) {
    if (pending.single) {
      *pending.single = pending.value.is_null() ? nullptr : FindPath(pending.value.get<std::string>(), pending.self, pending.where);
    } else {
      // Drops what the field held before, so the list ends up with just the layout's items in
      // their order.
      pending.list->clear();
      for (const Json& item : pending.value) pending.list->push_back(FindPath(item.get<std::string>(), pending.self, pending.where));
    }
  }
  for (PendingComponent& pending : state.components) {
    if (!pending.list) {
      if (pending.value.is_null()) {
        pending.slot.assign(nullptr);
        continue;
      }
      pending.slot.assign(FindComponent(pending.value.get<std::string>(), pending));
    } else {
      for (const Json& item : pending.value) pending.slot.assign(FindComponent(item.get<std::string>(), pending));
    }
  }
  for (PendingEvent& pending : state.events) {
    for (const Json& listener : pending.value) Wire(pending, listener);
  }
}

// Climbs from the object to top, putting each name in front: for "ok" inside "panel" the path
// grows from "ok" to "panel/ok". The name of top is left out, and the prefix, if there is one,
// goes before the result.
std::string Builder::Shown(const SceneObject& object) const {
  std::string path;
  for (const SceneObject* o = &object; o && o != &top; o = o->Parent()) path = path.empty() ? o->Name() : o->Name() + "/" + path;
  return prefix.empty() ? path : JoinPath(prefix, path);
}

// Paths beginning with "." or ".." as a whole part start at self, others at top. From "panel/ok",
// "../title" first steps up to "panel" and then looks for its child "title". walked follows along
// for the error messages and has no part in the search.
SceneObject* Builder::FindPath(const std::string& path, SceneObject* self, const Context& where) {
  if (path.empty()) Fail(where.file, where.path, where.field, "empty object path (use null for none)" + where.origin);
  SceneObject* current = &top;
  std::string_view rest = path;
  std::string walked = prefix;
  if (rest == "." || rest.starts_with("./") || rest.starts_with("../") || rest == "..") current = self;
  if (current == self) walked = Shown(*self);
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    // Empty parts are skipped, so "a//b" and "a/" mean the same as "a/b" and "a".
    if (part == "." || part.empty()) continue;
    if (part == "..") {
      if (current == &top || !current->Parent()) {
        Fail(where.file, where.path, where.field, "unresolved reference '" + path + "': it leaves the layout" + where.origin);
      }
      current = current->Parent();
      walked = current == &top ? prefix : Shown(*current);
      continue;
    }
    SceneObject* next = nullptr;
    // Matches are counted rather than stopping at the first, so that duplicate sibling names are
    // reported instead of one being picked silently.
    int matches = 0;
    auto consider = [&](SceneObject* child) {
      if (child->Name() == part) {
        next = child;
        ++matches;
      }
    };
    // At the top only this layout's own objects count, so a staged build resolves exactly as
    // the real one beside objects already in the scene. Copies built at run time (no roots of
    // their own at the top) see the whole scene.
    if (current == &top && !roots.empty()) {
      for (SceneObject* root : roots) consider(root);
    } else {
      for (const auto& child : current->Children()) consider(child.get());
    }
    if (matches == 0) {
      Fail(where.file, where.path, where.field,
           "unresolved reference '" + path + "': no object '" + std::string(part) + "'" +
               (walked.empty() ? std::string(" at the top") : " under '" + walked + "'") + where.origin);
    }
    if (matches > 1) {
      Fail(where.file, where.path, where.field,
           "ambiguous reference '" + path + "': " + std::to_string(matches) + " objects named '" + std::string(part) +
               "'" + (walked.empty() ? std::string(" at the top") : " under '" + walked + "'") +
               " (sibling names must be unique where a path goes through them)" + where.origin);
    }
    current = next;
    walked = JoinPath(walked, std::string(part));
  }
  return current;
}

Component* Builder::FindComponent(const std::string& path, const PendingComponent& pending) {
  SceneObject* object = FindPath(path, pending.self, pending.where);
  // The slot itself looks for a component of its type, so this code works without knowing the
  // field's type.
  Component* found = pending.slot.findOn(*object);
  if (!found) {
    Fail(pending.where.file, pending.where.path, pending.where.field,
         "unresolved reference '" + path + "': no " + ReadableTypeName(pending.slot.type.name()) +
             " component there" + pending.where.origin);
  }
  return found;
}

// Connects one listener entry to a signal. The first component on the target that declares the
// method is chosen; an optional "component" name narrows the choice when several declare it. The
// loop still goes on after a match, and declared collects what was seen for the error message.
void Builder::Wire(PendingEvent& pending, const Json& listener) {
  const std::string path = listener["target"].get<std::string>();
  const std::string method = listener["method"].get<std::string>();
  SceneObject* target = FindPath(path, pending.self, pending.where);
  std::string wanted = listener.contains("component") && listener["component"].is_string()
                           ? listener["component"].get<std::string>()
                           : std::string();
  Component* chosen = nullptr;
  std::string declared;
  for (const auto& component : target->Components()) {
    if (!wanted.empty() && component->TypeName() != wanted) continue;
    MethodCollector collector;
    component->VisitFields(collector);
    for (const std::string& m : collector.methods) {
      declared += (declared.empty() ? "" : ", ") + component->TypeName() + "." + m;
      if (m == method && !chosen) chosen = component.get();
    }
  }
  if (!chosen) {
    Fail(pending.where.file, pending.where.path, pending.where.field,
         "unresolved listener: no component" + (wanted.empty() ? std::string() : " of type " + wanted) + " on '" + path +
             "' has a method '" + method + "' (methods there: " + (declared.empty() ? "none" : declared) + ")" +
             pending.where.origin);
  }
  Scene* scene = &chosen->GetScene();
  // The chosen pointer is compared with the scene's current components before it is used, so a
  // destroyed target is skipped quietly. The scene pointer has no such check, so the scene must
  // outlive the signal's last call. The method name is copied, since the listener outlasts this
  // function.
  auto call = [scene, chosen, method] {
    // The target may have been destroyed since the layout was loaded.
    const auto& all = scene->AllComponents();
    if (std::find(all.begin(), all.end(), chosen) == all.end()) return;
    if (!chosen->InvokeMethod(method)) Log::Error("Layout listener found no method -> " + method);
  };
  if (pending.plain) pending.plain->AddListener(call);
  // The signal's bool is dropped, because layout listeners call methods by name without arguments.
  if (pending.withValue) pending.withValue->AddListener([call](bool) { call(); });
}

}  // namespace layout

}  // namespace engine
