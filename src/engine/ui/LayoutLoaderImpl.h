#pragma once
// The layout loader's insides, shared by the files that do its jobs:
//   LayoutLoader.cpp   the public calls: staging a build, validators, run-time template copies
//   LayoutReading.cpp  reading and checking the JSON: files, top-level sections, template definitions
//   LayoutExpansion.cpp  expanding includes, templates, parameters and value lists into plain nodes
//   LayoutAssets.cpp   turning asset fields into shared assets through the registered resolvers
//   LayoutFields.cpp   setting component and rectangle fields from their JSON values
//   LayoutBuilder.cpp  making objects and components from nodes, then resolving their references
// Only these files include it.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/LayoutLoader.h"

namespace engine {

class RectTransform;

namespace layout {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int MaxTemplateDepth = 32;
// Far beyond any screen, and what a build can do in well under a second.
constexpr long MaxObjectDepth = 256;
constexpr std::size_t MaxExpandedObjects = 200000;

// One object after includes and templates are expanded: nothing but names, values and children.
struct Node {
  std::string name;
  bool active = true;
  Json rect;        // null or the "rect" object
  Json components;  // array of component objects
  std::vector<Node> children;
  std::string file;    // where the object was written
  std::string origin;  // ", in template 'X' used in file Y" for template instances
};

struct TemplateDef {
  std::string name;
  std::string file;
  std::vector<std::string> order;  // declared parameters in order
  Json defaults;                   // parameter -> default (missing: required)
  Json body;
};

// A layout error raised at a point where the object path and field are known.
[[noreturn]] void Fail(const std::string& file, const std::string& path, const std::string& field,
                       const std::string& problem);
// A number a float can hold: converting one beyond its range is undefined.
bool IsFloat(const Json& value);
// A value shortened for a message.
std::string Describe(const Json& value);
std::string JoinPath(const std::string& parent, const std::string& name);

// Parameter substitution: "${name}" (the whole string keeps the parameter's JSON type),
// "${name+N}" / "${name-N}" (integer arithmetic), or either inside a longer text.
// The loader's named data arrays. One given as a function is made at its first use, so a large
// array that no layout names (the catalogue's rows) costs nothing.
struct DataArrays {
  mutable std::map<std::string, Json, std::less<>> ready;
  mutable std::map<std::string, std::function<Json()>, std::less<>> lazy;

  const Json* Find(std::string_view name) const {
    if (auto found = ready.find(name); found != ready.end()) return &found->second;
    auto make = lazy.find(name);
    if (make == lazy.end()) return nullptr;
    std::function<Json()> build = std::move(make->second);
    lazy.erase(make);
    return &ready.emplace(std::string(name), build()).first->second;
  }
};

struct Substitution {
  const Json* params;
  std::string file;
  std::string path;
  // The loader's named data arrays, for value lists (see ExpandValueList).
  const DataArrays* data = nullptr;
};

Json Substitute(const Json& value, const Substitution& sub);

// Items made by value lists in the current expansion (see LayoutLoader::Impl::StartBudget).
extern thread_local std::size_t expandedListItems;

// Pending work of one build: references resolve after every object exists.

struct Context {
  std::string file;
  std::string path;
  std::string field;
  std::string origin;
};

struct PendingObject {
  Context where;
  SceneObject* self;
  Json value;
  SceneObject** single = nullptr;
  std::vector<SceneObject*>* list = nullptr;
};

struct PendingComponent {
  Context where;
  SceneObject* self;
  Json value;
  ComponentRefSlot slot;
  bool list = false;
};

struct PendingEvent {
  Context where;
  SceneObject* self;
  Json value;
  Signal<>* plain = nullptr;
  Signal<bool>* withValue = nullptr;
};

struct BuildState {
  std::vector<PendingObject> objects;
  std::vector<PendingComponent> components;
  std::vector<PendingEvent> events;
  std::vector<SceneObject*> built;
  std::map<const SceneObject*, std::string> fileOf;
};

class Builder;

// Sets the fields `component` lists from `values` and queues its references in `state`; a key that
// no field takes is an error.
void ApplyComponentFields(LayoutLoader::Impl& impl, BuildState& state, SceneObject& object, Component& component,
                          const Json& values, const Context& where);
// The node's "rect": an anchor preset, the rectangle's own fields, then the offsets.
void ApplyRect(LayoutLoader::Impl& impl, BuildState& state, RectTransform& rect, const Node& node, SceneObject& object,
               const Context& base);

}  // namespace layout

struct LayoutLoader::Impl {
  using Json = layout::Json;
  using Node = layout::Node;
  using Substitution = layout::Substitution;

  struct Resolver {
    std::string typeName;
    AssetResolver resolve;
  };

  explicit Impl(const ComponentRegistry& withRegistry) : registry(withRegistry) {}

  const ComponentRegistry& registry;
  std::filesystem::path baseFolder;
  std::map<std::type_index, Resolver> resolvers;
  layout::DataArrays data;
  std::vector<Validator> validators;
  std::map<std::string, layout::TemplateDef, std::less<>> templates;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assetCache;
  std::weak_ptr<Impl> self;
  std::size_t expandedObjects = 0;

  // Reading (LayoutReading.cpp).
  Json ReadFile(const std::filesystem::path& path, const std::string& shown) const;
  static Json ParseText(std::string_view text, const std::string& shown);
  // Every expansion starts a new budget: a few nested forEach lists multiply quickly.
  void StartBudget();
  void CountObject(const std::string& shown, const std::string& path);
  // A file as messages name it: relative to the base folder when it lies inside.
  std::string Shown(const std::filesystem::path& path) const;
  // Top-level keys of a file: "templates", "data", "objects". Templates and data are registered;
  // the objects are expanded into `out`.
  void ExpandFile(const Json& document, const std::filesystem::path& path, const std::string& shown,
                  const std::string& parentPath, std::vector<std::string>& includeStack, std::vector<Node>& out);
  void AddTemplate(const std::string& name, const Json& value, const std::string& shown);
  std::vector<Node> ExpandFromFile(const std::filesystem::path& file);
  std::vector<Node> ExpandFromText(std::string_view text, const std::string& fileName);

  // Expansion (LayoutExpansion.cpp).
  void ExpandList(const Json& list, const std::filesystem::path& path, const std::string& shown,
                  const std::string& parentPath, const Substitution& sub, const std::string& origin,
                  std::vector<std::string>& includeStack, int depth, std::vector<Node>& out);
  void ExpandInclude(const Json& item, const std::filesystem::path& path, const std::string& shown,
                     const std::string& parentPath, const Substitution& sub, std::vector<std::string>& includeStack,
                     std::vector<Node>& out);
  void ExpandTemplateUse(const Json& rawItem, const std::filesystem::path& path, const std::string& shown,
                         const std::string& parentPath, const Substitution& sub, const std::string& origin,
                         std::vector<std::string>& includeStack, int depth, std::vector<Node>& out);
  // `nameOverride` and `activeOverride` come from a template use and are already substituted.
  Node ExpandObject(const Json& rawItem, const std::filesystem::path& path, const std::string& shown,
                    const std::string& parentPath, const Substitution& sub, const std::string& origin,
                    std::vector<std::string>& includeStack, int depth, const Json* nameOverride = nullptr,
                    const Json* activeOverride = nullptr);

  // Assets (LayoutAssets.cpp).
  std::shared_ptr<void> ResolveAsset(const AssetSlot& slot, const Json& value, const layout::Context& where);
};

namespace layout {

// Builds nodes under a top object and resolves their references once everything exists
// (LayoutBuilder.cpp).
class Builder {
 public:
  Builder(LayoutLoader::Impl& impl, SceneObject& top, std::string pathPrefix)
      : impl(impl), top(top), prefix(std::move(pathPrefix)) {}

  BuildState state;

  SceneObject& Build(const Node& node, SceneObject& parent, bool forceInactive = false);
  SceneObject& Build(const Node& node, SceneObject& parent, const std::string& parentPath, bool forceInactive);
  void ResolveAll();
  // An object's path as the layout names it: below the load parent, after the path prefix.
  std::string Shown(const SceneObject& object) const;

 private:
  SceneObject* FindPath(const std::string& path, SceneObject* self, const Context& where);
  Component* FindComponent(const std::string& path, const PendingComponent& pending);
  void Wire(PendingEvent& pending, const Json& listener);

  LayoutLoader::Impl& impl;
  SceneObject& top;
  std::string prefix;
  std::vector<SceneObject*> roots;
};

}  // namespace layout
}  // namespace engine
