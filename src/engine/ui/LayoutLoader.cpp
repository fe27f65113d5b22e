#include "engine/ui/LayoutLoader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/BoundedFile.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/ui/RichText.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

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
                       const std::string& problem) {
  throw LayoutError(file, path, field, problem);
}

// A number a float can hold: converting one beyond its range is undefined.
bool IsFloat(const Json& value) {
  if (!value.is_number()) return false;
  double d = value.get<double>();
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

std::string Describe(const Json& value) {
  std::string text = value.dump();
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

std::string JoinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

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

// ---------------------------------------------------------------------------------------------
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

Json ParameterValue(const Substitution& sub, std::string_view expression) {
  std::string_view name = expression;
  long offset = 0;
  std::size_t op = expression.find_first_of("+-");
  if (op != std::string_view::npos) {
    name = expression.substr(0, op);
    std::string_view number = expression.substr(op + 1);
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), offset);
    if (error != std::errc() || end != number.data() + number.size()) {
      Fail(sub.file, sub.path, "", "bad template parameter expression '${" + std::string(expression) + "}'");
    }
    if (expression[op] == '-') offset = -offset;
  }
  if (!sub.params || !sub.params->contains(name)) {
    Fail(sub.file, sub.path, "",
         "bad template parameter: '${" + std::string(expression) + "}' names no parameter of this template");
  }
  const Json& value = (*sub.params)[std::string(name)];
  if (op == std::string_view::npos) return value;
  if (!value.is_number_integer()) {
    Fail(sub.file, sub.path, "", "bad template parameter: '" + std::string(name) + "' is not an integer");
  }
  long sum = 0;
  bool wide = value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long>::max());
  if (wide || __builtin_add_overflow(value.get<long>(), offset, &sum)) {
    Fail(sub.file, sub.path, "", "bad template parameter: '${" + std::string(expression) + "}' is out of range");
  }
  return sum;
}

Json SubstituteString(const std::string& text, const Substitution& sub) {
  std::size_t start = text.find("${");
  if (start == std::string::npos) return text;
  std::size_t end = text.find('}', start);
  if (start == 0 && end == text.size() - 1) return ParameterValue(sub, std::string_view(text).substr(2, end - 2));
  std::string out;
  std::size_t i = 0;
  while (start != std::string::npos) {
    end = text.find('}', start);
    if (end == std::string::npos) Fail(sub.file, sub.path, "", "unclosed '${' in \"" + text + "\"");
    out.append(text, i, start - i);
    Json value = ParameterValue(sub, std::string_view(text).substr(start + 2, end - start - 2));
    out += value.is_string() ? value.get<std::string>() : value.dump();
    i = end + 1;
    start = text.find("${", i);
  }
  out.append(text, i, std::string::npos);
  return out;
}

Json Substitute(const Json& value, const Substitution& sub);

// A value list {"forEach": <data array name or array>, "item": <value>} stands for an array with
// one item per entry, so a field can list one reference per catalogue entry. Each item sees the
// entry's keys (a non-object entry as "${value}") and "${index}" as parameters, over the ones
// already in force.
bool IsValueList(const Json& value) { return value.size() == 2 && value.contains("forEach") && value.contains("item"); }

// Items made by value lists in the current expansion (see LayoutLoader::Impl::StartBudget).
thread_local std::size_t expandedListItems = 0;

Json ExpandValueList(const Json& list, const Substitution& sub) {
  Json source = Substitute(list["forEach"], sub);
  const Json* rows = &source;
  if (source.is_string()) {
    const std::string& name = source.get_ref<const std::string&>();
    const Json* found = sub.data ? sub.data->Find(name) : nullptr;
    if (!found) Fail(sub.file, sub.path, "", "unknown data array '" + name + "' in a value list");
    rows = found;
  } else if (!source.is_array()) {
    Fail(sub.file, sub.path, "", "a value list's forEach names a data array or is an array, got " + Describe(source));
  }
  Json out = Json::array();
  for (std::size_t index = 0; index < rows->size(); ++index) {
    if (++expandedListItems > MaxExpandedObjects) {
      Fail(sub.file, sub.path, "", "value lists expand to more than " + std::to_string(MaxExpandedObjects) + " items");
    }
    Json params = sub.params ? *sub.params : Json::object();
    const Json& row = (*rows)[index];
    if (row.is_object()) {
      for (const auto& [key, value] : row.items()) params[key] = value;
    } else {
      params["value"] = row;
    }
    params["index"] = static_cast<long>(index);
    Substitution inner{&params, sub.file, sub.path, sub.data};
    out.push_back(Substitute(list["item"], inner));
  }
  return out;
}

// Replaces parameters in place (a deep copy is made once by the caller, not per level).
void SubstituteInPlace(Json& value, const Substitution& sub) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.find("${") != std::string::npos) value = SubstituteString(text, sub);
  } else if (value.is_object() && IsValueList(value)) {
    value = ExpandValueList(value, sub);
  } else if (value.is_array() || value.is_object()) {
    for (Json& item : value) SubstituteInPlace(item, sub);
  }
}

Json Substitute(const Json& value, const Substitution& sub) {
  Json out = value;
  SubstituteInPlace(out, sub);
  return out;
}

// ---------------------------------------------------------------------------------------------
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

// Lists the methods a component declares for layout listeners.
class MethodCollector final : public FieldVisitor {
 public:
  std::vector<std::string> methods;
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

struct LayoutLoader::Impl {
  struct Resolver {
    std::string typeName;
    AssetResolver resolve;
  };

  explicit Impl(const ComponentRegistry& withRegistry) : registry(withRegistry) {}

  const ComponentRegistry& registry;
  fs::path baseFolder;
  std::map<std::type_index, Resolver> resolvers;
  DataArrays data;
  std::vector<Validator> validators;
  std::map<std::string, TemplateDef, std::less<>> templates;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assetCache;
  std::weak_ptr<Impl> self;

  // ---- reading and expansion ----

  Json ReadFile(const fs::path& path, const std::string& shown) const {
    std::string text;
    try {
      text = ReadBoundedFile(path, DataFileLimit);
    } catch (const FileReadError& error) {
      Fail(shown, "", "", error.What() == FileReadError::Kind::Unreadable ? "cannot read the file" : error.Reason());
    }
    return ParseText(text, shown);
  }

  static Json ParseText(std::string_view text, const std::string& shown) {
    try {
      return ParseBoundedJson(text, DataDepthLimit, shown);
    } catch (const FileReadError& error) {
      Fail(shown, "", "", error.Reason());
    }
  }

  // Every expansion starts a new budget: a few nested forEach lists multiply quickly.
  void StartBudget() {
    expandedObjects = 0;
    expandedListItems = 0;
  }

  void CountObject(const std::string& shown, const std::string& path) {
    if (++expandedObjects > MaxExpandedObjects) {
      Fail(shown, path, "", "the layout expands to more than " + std::to_string(MaxExpandedObjects) + " objects");
    }
    // Names cannot hold '/', so the path tells the object's depth.
    if (std::count(path.begin(), path.end(), '/') + 1 > MaxObjectDepth) {
      Fail(shown, path, "", "objects nested deeper than " + std::to_string(MaxObjectDepth) + " levels");
    }
  }

  std::size_t expandedObjects = 0;

  std::string Shown(const fs::path& path) const {
    std::error_code ec;
    // Lexically first: a link in the folder is named where it stands, not where it points.
    fs::path relative = baseFolder.empty() ? path : path.lexically_relative(baseFolder);
    if (!baseFolder.empty() && (relative.empty() || relative.native().starts_with(".."))) {
      relative = fs::relative(path, baseFolder, ec);
    }
    if (ec || relative.empty() || relative.native().starts_with("..")) return path.generic_string();
    return relative.generic_string();
  }

  // Top-level keys of a file: "templates", "data", "objects". Templates and data are registered;
  // the objects are expanded into `out`.
  void ExpandFile(const Json& document, const fs::path& path, const std::string& shown, const std::string& parentPath,
                  std::vector<std::string>& includeStack, std::vector<Node>& out) {
    if (!document.is_object()) Fail(shown, "", "", "a layout file is a JSON object with \"objects\"");
    for (const auto& [key, value] : document.items()) {
      if (key != "templates" && key != "data" && key != "objects" && key != "comment") {
        Fail(shown, "", "", "unknown top-level key '" + key + "' (expected objects, templates, data)");
      }
    }
    if (document.contains("data")) {
      const Json& section = document["data"];
      if (!section.is_object()) Fail(shown, "", "data", "\"data\" is an object of named arrays");
      for (const auto& [name, value] : section.items()) {
        if (const Json* existing = data.Find(name)) {
          if (*existing == value) continue;
          Fail(shown, "", "data." + name, "data array defined twice");
        }
        if (!value.is_array()) Fail(shown, "", "data." + name, "a data entry must be an array");
        data.ready.emplace(name, value);
      }
    }
    if (document.contains("templates")) {
      const Json& section = document["templates"];
      if (!section.is_object()) Fail(shown, "", "templates", "\"templates\" is an object of named templates");
      for (const auto& [name, value] : section.items()) AddTemplate(name, value, shown);
    }
    if (document.contains("objects")) {
      const Json& objects = document["objects"];
      if (!objects.is_array()) Fail(shown, "", "objects", "\"objects\" must be an array");
      Substitution none{nullptr, shown, parentPath, &data};
      ExpandList(objects, path, shown, parentPath, none, "", includeStack, 0, out);
    }
  }

  void AddTemplate(const std::string& name, const Json& value, const std::string& shown) {
    if (auto existing = templates.find(name); existing != templates.end()) {
      // Loading the same file again (another screen that includes it) is no redefinition.
      if (existing->second.file == shown) return;
      Fail(shown, "", "templates." + name, "template defined twice (first in " + existing->second.file + ")");
    }
    if (!value.is_object() || !value.contains("object") || !value["object"].is_object()) {
      Fail(shown, "", "templates." + name, "a template is {\"params\": [...], \"object\": {...}}");
    }
    for (const auto& [key, item] : value.items()) {
      if (key != "params" && key != "object" && key != "comment") {
        Fail(shown, "", "templates." + name, "unknown template key '" + key + "'");
      }
    }
    TemplateDef def{name, shown, {}, Json::object(), value["object"]};
    if (value.contains("params")) {
      const Json& params = value["params"];
      if (params.is_array()) {
        for (const Json& p : params) {
          if (!p.is_string()) Fail(shown, "", "templates." + name + ".params", "parameter names are strings");
          def.order.push_back(p.get<std::string>());
        }
      } else if (params.is_object()) {
        for (const auto& [p, defaultValue] : params.items()) {
          def.order.push_back(p);
          if (!defaultValue.is_null()) def.defaults[p] = defaultValue;
        }
      } else {
        Fail(shown, "", "templates." + name + ".params", "params is an array of names or an object of defaults");
      }
    }
    for (const std::string& p : def.order) {
      if (p == "index") Fail(shown, "", "templates." + name + ".params", "'index' is given by the loader");
    }
    templates.emplace(name, std::move(def));
  }

  void ExpandList(const Json& list, const fs::path& path, const std::string& shown, const std::string& parentPath,
                  const Substitution& sub, const std::string& origin, std::vector<std::string>& includeStack, int depth,
                  std::vector<Node>& out) {
    for (const Json& entry : list) {
      // Inside a template an entry may be a parameter that holds the whole object.
      Json substituted = entry.is_string() && sub.params ? Substitute(entry, sub) : Json();
      const Json& item = substituted.is_null() ? entry : substituted;
      if (!item.is_object()) Fail(shown, parentPath, "", "an object entry must be a JSON object, got " + Describe(item));
      if (item.contains("include")) {
        ExpandInclude(item, path, shown, parentPath, sub, includeStack, out);
      } else if (item.contains("template")) {
        ExpandTemplateUse(item, path, shown, parentPath, sub, origin, includeStack, depth, out);
      } else {
        out.push_back(ExpandObject(item, path, shown, parentPath, sub, origin, includeStack, depth));
      }
    }
  }

  void ExpandInclude(const Json& item, const fs::path& path, const std::string& shown, const std::string& parentPath,
                     const Substitution& sub, std::vector<std::string>& includeStack, std::vector<Node>& out) {
    for (const auto& [key, value] : item.items()) {
      if (key != "include") Fail(shown, parentPath, "include", "an include entry has only \"include\", not '" + key + "'");
    }
    Json name = Substitute(item["include"], sub);
    if (!name.is_string()) Fail(shown, parentPath, "include", "include names a file");
    fs::path target = fs::path(name.get<std::string>());
    if (target.is_absolute()) Fail(shown, parentPath, "include", "include paths are relative to the including file");
    target = (path.parent_path() / target).lexically_normal();
    std::string targetShown = Shown(target);
    if (std::find(includeStack.begin(), includeStack.end(), target.string()) != includeStack.end()) {
      Fail(shown, parentPath, "include", "'" + targetShown + "' includes itself");
    }
    includeStack.push_back(target.string());
    Json document = ReadFile(target, targetShown);
    ExpandFile(document, target, targetShown, parentPath, includeStack, out);
    includeStack.pop_back();
  }

  void ExpandTemplateUse(const Json& rawItem, const fs::path& path, const std::string& shown,
                         const std::string& parentPath, const Substitution& sub, const std::string& origin,
                         std::vector<std::string>& includeStack, int depth, std::vector<Node>& out) {
    for (const auto& [key, value] : rawItem.items()) {
      if (key != "template" && key != "with" && key != "forEach" && key != "name" && key != "active") {
        Fail(shown, parentPath, "template", "unknown key '" + key + "' in a template use");
      }
    }
    Json item = Substitute(rawItem, sub);
    if (!item["template"].is_string()) Fail(shown, parentPath, "template", "template names a template");
    std::string name = item["template"].get<std::string>();
    auto found = templates.find(name);
    if (found == templates.end()) Fail(shown, parentPath, "template", "unknown template '" + name + "'");
    const TemplateDef& def = found->second;
    if (depth >= MaxTemplateDepth) Fail(shown, parentPath, "template", "templates nested too deeply (a cycle?)");

    Json with = item.contains("with") ? item["with"] : Json::object();
    if (!with.is_object()) Fail(shown, parentPath, "with", "\"with\" is an object of parameter values");
    for (const auto& [p, value] : with.items()) {
      if (std::find(def.order.begin(), def.order.end(), p) == def.order.end()) {
        Fail(shown, parentPath, "with." + p, "bad template parameter: template '" + name + "' has no parameter '" + p + "'");
      }
    }
    std::vector<Json> rows;
    if (item.contains("forEach")) {
      const Json& source = item["forEach"];
      if (source.is_string()) {
        const Json* entry = data.Find(source.get<std::string>());
        if (!entry) Fail(shown, parentPath, "forEach", "unknown data array '" + source.get<std::string>() + "'");
        rows.assign(entry->begin(), entry->end());
      } else if (source.is_array()) {
        rows.assign(source.begin(), source.end());
      } else {
        Fail(shown, parentPath, "forEach", "forEach names a data array or is an array");
      }
    } else {
      rows.push_back(Json::object());
    }
    for (std::size_t index = 0; index < rows.size(); ++index) {
      Json params = def.defaults;
      const Json& row = rows[index];
      for (const std::string& p : def.order) {
        if (row.is_object() && row.contains(p)) params[p] = row[p];
      }
      if (!row.is_object() && !def.order.empty()) params[def.order.front()] = row;
      for (const auto& [p, value] : with.items()) params[p] = value;
      params["index"] = static_cast<long>(index);
      for (const std::string& p : def.order) {
        if (!params.contains(p)) {
          Fail(shown, parentPath, "template",
               "bad template parameter: '" + p + "' of template '" + name + "' is not given" +
                   (item.contains("forEach") ? " (entry " + std::to_string(index) + ")" : ""));
        }
      }
      std::string where = ", in template '" + name + "'" +
                          (rows.size() > 1 ? " entry " + std::to_string(index) : std::string()) + " used in " + shown;
      Substitution inner{&params, def.file, parentPath, &data};
      const Json* name = item.contains("name") ? &item["name"] : nullptr;
      const Json* active = item.contains("active") ? &item["active"] : nullptr;
      if (!def.body.contains("include") && !def.body.contains("template")) {
        // A plain object substitutes its parameters while it is expanded: no copy of the body first.
        out.push_back(ExpandObject(def.body, path, def.file, parentPath, inner, where + origin, includeStack, depth + 1,
                                   name, active));
        continue;
      }
      Json body = Substitute(def.body, inner);
      if (name) body["name"] = *name;
      if (active) body["active"] = *active;
      Json single = Json::array();
      single.push_back(std::move(body));
      Substitution none{nullptr, def.file, parentPath, &data};
      ExpandList(single, path, def.file, parentPath, none, where + origin, includeStack, depth + 1, out);
    }
  }

  // `nameOverride` and `activeOverride` come from a template use and are already substituted.
  Node ExpandObject(const Json& rawItem, const fs::path& path, const std::string& shown, const std::string& parentPath,
                    const Substitution& sub, const std::string& origin, std::vector<std::string>& includeStack,
                    int depth, const Json* nameOverride = nullptr, const Json* activeOverride = nullptr) {
    Node node;
    node.file = shown;
    node.origin = origin;
    Json name = nameOverride ? *nameOverride : rawItem.contains("name") ? Substitute(rawItem["name"], sub) : Json();
    if (!name.is_string() || name.get<std::string>().empty()) {
      Fail(shown, parentPath, "name", "every object needs a non-empty name" + origin);
    }
    node.name = name.get<std::string>();
    if (node.name.find('/') != std::string::npos) Fail(shown, parentPath, "name", "names cannot contain '/'" + origin);
    std::string path_ = JoinPath(parentPath, node.name);
    CountObject(shown, path_);
    for (const auto& [key, value] : rawItem.items()) {
      if (key != "name" && key != "active" && key != "rect" && key != "components" && key != "children" &&
          key != "comment") {
        Fail(shown, path_, key, "unknown object key (expected name, active, rect, components, children)" + origin);
      }
    }
    Substitution here{sub.params, shown, path_, &data};
    if (activeOverride || rawItem.contains("active")) {
      Json active = activeOverride ? *activeOverride : Substitute(rawItem["active"], here);
      if (!active.is_boolean()) Fail(shown, path_, "active", "expected true or false, got " + Describe(active) + origin);
      node.active = active.get<bool>();
    }
    if (rawItem.contains("rect")) {
      node.rect = Substitute(rawItem["rect"], here);
      if (!node.rect.is_object()) Fail(shown, path_, "rect", "\"rect\" must be an object" + origin);
    }
    node.components = rawItem.contains("components") ? Substitute(rawItem["components"], here) : Json::array();
    if (!node.components.is_array()) Fail(shown, path_, "components", "\"components\" must be an array" + origin);
    if (rawItem.contains("children")) {
      // A parameter or a value list may stand for the whole list.
      const Json& raw = rawItem["children"];
      Json substituted = raw.is_array() ? Json() : Substitute(raw, here);
      const Json& children = raw.is_array() ? raw : substituted;
      if (!children.is_array()) Fail(shown, path_, "children", "\"children\" must be an array" + origin);
      ExpandList(children, path, shown, path_, sub, origin, includeStack, depth, node.children);
    }
    return node;
  }

  std::vector<Node> ExpandFromFile(const fs::path& file) {
    StartBudget();
    fs::path path = file.is_absolute() ? file : baseFolder / file;
    path = path.lexically_normal();
    std::string shown = Shown(path);
    Json document = ReadFile(path, shown);
    std::vector<std::string> stack{path.string()};
    std::vector<Node> nodes;
    ExpandFile(document, path, shown, "", stack, nodes);
    return nodes;
  }

  std::vector<Node> ExpandFromText(std::string_view text, const std::string& fileName) {
    StartBudget();
    fs::path path = fs::path(fileName).is_absolute() ? fs::path(fileName) : baseFolder / fileName;
    Json document = ParseText(text, fileName);
    std::vector<std::string> stack{path.lexically_normal().string()};
    std::vector<Node> nodes;
    ExpandFile(document, path, fileName, "", stack, nodes);
    return nodes;
  }

  // ---- assets ----

  std::shared_ptr<void> ResolveAsset(const AssetSlot& slot, const Json& value, const Context& where) {
    auto resolver = resolvers.find(slot.type);
    if (resolver == resolvers.end()) {
      Fail(where.file, where.path, where.field, "no asset resolver for fields of type " + ReadableTypeName(slot.type.name()) + where.origin);
    }
    auto key = std::make_pair(slot.type, value.dump());
    if (auto cached = assetCache.find(key); cached != assetCache.end()) return cached->second;
    std::shared_ptr<void> asset;
    try {
      asset = resolver->second.resolve(value);
    } catch (const LayoutError&) {
      throw;
    } catch (const std::exception& error) {
      Fail(where.file, where.path, where.field,
           resolver->second.typeName + " " + Describe(value) + ": " + error.what() + where.origin);
    }
    if (!asset) Fail(where.file, where.path, where.field, resolver->second.typeName + " " + Describe(value) + " not found" + where.origin);
    assetCache.emplace(key, asset);
    return asset;
  }
};

namespace {

// Sets the fields a component lists from one JSON object and remembers the references.
class FieldApplier final : public FieldVisitor {
 public:
  FieldApplier(LayoutLoader::Impl& impl, BuildState& state, SceneObject& self, const Json& values, Context where,
               std::string typeName)
      : impl(impl), state(state), self(self), values(values), where(std::move(where)), typeName(std::move(typeName)) {}

  void Field(std::string_view name, bool& value) override {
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
      value = {n[0], n[1], n[2], n.size() > 3 ? n[3] : 1};
    }
  }
  void Field(std::string_view name, std::vector<std::string>& value) override {
    if (const Json* v = Take(name)) {
      if (!v->is_array()) Wrong(name, "an array of strings", *v);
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
      if (v->is_null()) {
        slot.assign(nullptr);
        return;
      }
      slot.assign(impl.ResolveAsset(slot, *v, At(name)));
    }
  }
  void Event(std::string_view name, Signal<>& signal) override {
    if (const Json* v = Take(name)) {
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
    if (count > 0 && (raw < 0 || static_cast<std::size_t>(raw) >= count)) Wrong(name, "one of " + choices, *v);
    value = raw;
  }

  // Keys of the JSON object that no listed field took.
  void RejectUnknown(const std::set<std::string>& ignore) const {
    for (const auto& [key, value] : values.items()) {
      if (ignore.contains(key) || used.contains(key)) continue;
      Fail(where.file, where.path, typeName + "." + key, "unknown field of " + typeName + where.origin);
    }
  }

 private:
  const Json* Take(std::string_view name) {
    auto it = values.find(name);
    if (it == values.end()) return nullptr;
    used.emplace(name);
    return &*it;
  }

  Context At(std::string_view name) const {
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
      double d = v.get<double>();
      if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() && d == std::floor(d)) {
        return v.is_number_float() ? static_cast<int>(d) : static_cast<int>(v.get<std::int64_t>());
      }
    }
    Wrong(name, "an integer", v);
  }

  std::vector<float> Numbers(std::string_view name, const Json& v, std::size_t min, std::size_t max,
                             const std::string& shape) const {
    std::vector<float> out;
    if (v.is_object() && min <= 2) {
      static const char* keys[] = {"x", "y", "z"};
      for (const auto& [key, item] : v.items()) {
        if (key != "x" && key != "y" && !(max > 2 && key == "z")) Wrong(name, shape, v);
      }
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
  std::set<std::string, std::less<>> used;
};

class Builder {
 public:
  Builder(LayoutLoader::Impl& impl, SceneObject& top, std::string pathPrefix)
      : impl(impl), top(top), prefix(std::move(pathPrefix)) {}

  BuildState state;

  SceneObject& Build(const Node& node, SceneObject& parent, bool forceInactive = false) {
    return Build(node, parent, Shown(parent), forceInactive);
  }

  SceneObject& Build(const Node& node, SceneObject& parent, const std::string& parentPath, bool forceInactive) {
    SceneObject& object = parent.CreateChild(node.name, forceInactive ? false : node.active);
    if (&parent == &top) roots.push_back(&object);
    state.built.push_back(&object);
    state.fileOf[&object] = node.file;
    std::string path = JoinPath(parentPath, node.name);
    Context base{node.file, path, "", node.origin};

    // Make every component first: whether the object needs a layout rectangle depends on them,
    // and the rectangle goes first on the object.
    std::vector<std::pair<std::unique_ptr<Component>, const Json*>> made;
    RectTransform* rect = nullptr;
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
        rect = static_cast<RectTransform*>(&object.AddComponent(std::move(component)));
        continue;
      }
      made.emplace_back(std::move(component), &entry);
    }
    if (!rect && needsRect) {
      auto made_ = impl.registry.Create("RectTransform");
      if (!made_) made_ = std::make_unique<RectTransform>();
      rect = static_cast<RectTransform*>(&object.AddComponent(std::move(made_)));
      if (rect->TypeName().empty()) rect->SetTypeName("RectTransform");
    }
    std::vector<std::pair<Component*, const Json*>> created;
    for (const Json& entry : node.components) {
      if (entry["type"] == "RectTransform") created.emplace_back(rect, &entry);
    }
    for (auto& [component, entry] : made) created.emplace_back(&object.AddComponent(std::move(component)), entry);
    if (!node.rect.is_null()) ApplyRect(*rect, node, object, base);
    for (auto& [component, entry] : created) {
      FieldApplier applier(impl, state, object, *entry, base, component->TypeName());
      component->VisitFields(applier);
      applier.RejectUnknown({"type"});
    }
    for (const Node& child : node.children) Build(child, object, path, false);
    return object;
  }

  void ResolveAll() {
    for (PendingObject& pending : state.objects) {
      if (pending.single) {
        *pending.single = pending.value.is_null() ? nullptr : FindPath(pending.value.get<std::string>(), pending.self, pending.where);
      } else {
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

  std::string Shown(const SceneObject& object) const {
    std::string path;
    for (const SceneObject* o = &object; o && o != &top; o = o->Parent()) path = path.empty() ? o->Name() : o->Name() + "/" + path;
    return prefix.empty() ? path : JoinPath(prefix, path);
  }

 private:
  void ApplyRect(RectTransform& rect, const Node& node, SceneObject& object, const Context& base) {
    const Json& values = node.rect;
    if (values.contains("anchors")) {
      const Json& preset = values["anchors"];
      auto found = preset.is_string() ? AnchorPresets().find(preset.get<std::string>()) : AnchorPresets().end();
      if (found == AnchorPresets().end()) {
        std::string names;
        for (const auto& [name, anchors] : AnchorPresets()) names += (names.empty() ? "" : ", ") + name;
        Fail(node.file, base.path, "rect.anchors", "wrong value type: expected one of " + names + ", got " + Describe(preset) + node.origin);
      }
      rect.SetAnchors(found->second.first, found->second.second);
    }
    FieldApplier applier(impl, state, object, values, base, "rect");
    rect.VisitFields(applier);
    // Offsets go last: they are relative to the anchors and pivot set above.
    Vec2 offset;
    if (values.contains("offsetMin")) {
      applier.Field("offsetMin", offset);
      rect.SetOffsetMin(offset);
    }
    if (values.contains("offsetMax")) {
      applier.Field("offsetMax", offset);
      rect.SetOffsetMax(offset);
    }
    applier.RejectUnknown({"anchors"});
  }

  SceneObject* FindPath(const std::string& path, SceneObject* self, const Context& where) {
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

  Component* FindComponent(const std::string& path, const PendingComponent& pending) {
    SceneObject* object = FindPath(path, pending.self, pending.where);
    Component* found = pending.slot.findOn(*object);
    if (!found) {
      Fail(pending.where.file, pending.where.path, pending.where.field,
           "unresolved reference '" + path + "': no " + ReadableTypeName(pending.slot.type.name()) +
               " component there" + pending.where.origin);
    }
    return found;
  }

  void Wire(PendingEvent& pending, const Json& listener) {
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
    auto call = [scene, chosen, method] {
      // The target may have been destroyed since the layout was loaded.
      const auto& all = scene->AllComponents();
      if (std::find(all.begin(), all.end(), chosen) == all.end()) return;
      if (!chosen->InvokeMethod(method)) Log::Error("Layout listener found no method -> " + method);
    };
    if (pending.plain) pending.plain->AddListener(call);
    if (pending.withValue) pending.withValue->AddListener([call](bool) { call(); });
  }

  LayoutLoader::Impl& impl;
  SceneObject& top;
  std::string prefix;
  std::vector<SceneObject*> roots;
};

class StagingValidation final : public LayoutValidation {
 public:
  StagingValidation(Builder& builder, SceneObject& top, std::vector<SceneObject*> roots)
      : builder(builder), top(top), roots(std::move(roots)) {}
  const std::vector<SceneObject*>& Roots() const override { return roots; }
  SceneObject* Find(std::string_view path) const override { return top.Find(path); }
  std::vector<SceneObject*> Objects() const override { return builder.state.built; }
  std::string PathOf(const SceneObject& object) const override { return builder.Shown(object); }
  std::string FileOf(const SceneObject& object) const override {
    auto it = builder.state.fileOf.find(&object);
    return it == builder.state.fileOf.end() ? std::string() : it->second;
  }
  [[noreturn]] void Fail(const SceneObject& object, std::string_view field, std::string problem) const override {
    throw LayoutError(FileOf(object), PathOf(object), std::string(field), std::move(problem));
  }

 private:
  Builder& builder;
  SceneObject& top;
  std::vector<SceneObject*> roots;
};

}  // namespace

LayoutLoader::LayoutLoader(const ComponentRegistry& registry) : impl(std::make_shared<Impl>(registry)) {
  impl->self = impl;
  std::weak_ptr<Impl> weak = impl;
  AddAssetResolver<LayoutTemplate>("LayoutTemplate", [weak](const Json& value) -> std::shared_ptr<LayoutTemplate> {
    auto owner = weak.lock();
    if (!value.is_string()) throw std::runtime_error("a template is named by a string");
    if (!owner || !owner->templates.contains(value.get<std::string>())) {
      throw std::runtime_error("no template named '" + value.get<std::string>() + "'");
    }
    return std::make_shared<LayoutTemplate>(owner, value.get<std::string>());
  });
}

// Copies made at run time keep the loader's data alive through their LayoutTemplate; the asset
// cache goes with the loader, as it holds those templates too and would keep itself alive for ever.
LayoutLoader::~LayoutLoader() { impl->assetCache.clear(); }

void LayoutLoader::SetBaseFolder(std::filesystem::path folder) { impl->baseFolder = std::move(folder); }

const std::filesystem::path& LayoutLoader::BaseFolder() const { return impl->baseFolder; }

void LayoutLoader::AddAssetResolver(std::type_index type, std::string typeName, AssetResolver resolver) {
  impl->resolvers[type] = {std::move(typeName), std::move(resolver)};
}

void LayoutLoader::SetData(std::string name, nlohmann::json value) {
  impl->data.lazy.erase(name);
  impl->data.ready[std::move(name)] = std::move(value);
}

void LayoutLoader::SetData(std::string name, std::function<nlohmann::json()> make) {
  impl->data.ready.erase(name);
  impl->data.lazy[std::move(name)] = std::move(make);
}

void LayoutLoader::AddValidator(Validator validator) { impl->validators.push_back(std::move(validator)); }

namespace {

struct StagingScene {
  Scene scene{nullptr};
  ~StagingScene() {
    // Also when a layout error unwinds through here; the scene's teardown is linear.
    Guarded("Staging teardown", [this] { scene.Clear(); });
  }
};

// Builds the nodes in a throwaway scene, resolves everything and runs the validators.
void Stage(LayoutLoader::Impl& impl, const std::vector<Node>& nodes, const std::string& prefix,
           const std::vector<LayoutLoader::Validator>& validators) {
  StagingScene holder;
  Scene& staging = holder.scene;
  staging.BeginLoad();
  Builder builder(impl, staging.Root(), prefix);
  std::vector<SceneObject*> roots;
  for (const Node& node : nodes) roots.push_back(&builder.Build(node, staging.Root()));
  builder.ResolveAll();
  StagingValidation validation(builder, staging.Root(), roots);
  for (const auto& validator : validators) validator(validation);
}

std::vector<SceneObject*> BuildInScene(LayoutLoader::Impl& impl, const std::vector<Node>& nodes, Scene& scene,
                                       Container& container, SceneObject* parent) {
  SceneObject& top = parent ? *parent : scene.Root();
  std::string prefix = top.Path();
  Stage(impl, nodes, prefix, impl.validators);
  bool ownLoad = !scene.Loading();
  if (ownLoad) scene.BeginLoad();
  Builder builder(impl, top, prefix);
  std::vector<SceneObject*> roots;
  for (const Node& node : nodes) roots.push_back(&builder.Build(node, top));
  builder.ResolveAll();
  if (ownLoad) scene.FinishLoad(container);
  return roots;
}

}  // namespace

std::vector<SceneObject*> LayoutLoader::Load(const std::filesystem::path& file, Scene& scene, Container& container,
                                             SceneObject* parent) {
  return BuildInScene(*impl, impl->ExpandFromFile(file), scene, container, parent);
}

std::vector<SceneObject*> LayoutLoader::LoadText(std::string_view json, const std::string& fileName, Scene& scene,
                                                 Container& container, SceneObject* parent) {
  return BuildInScene(*impl, impl->ExpandFromText(json, fileName), scene, container, parent);
}

void LayoutLoader::Validate(const std::filesystem::path& file) { Stage(*impl, impl->ExpandFromFile(file), "", impl->validators); }

std::shared_ptr<LayoutTemplate> LayoutLoader::Template(std::string_view name) const {
  if (!impl->templates.contains(name)) return nullptr;
  return std::make_shared<LayoutTemplate>(impl, std::string(name));
}

LayoutTemplate::LayoutTemplate(std::shared_ptr<LayoutLoader::Impl> loader, std::string templateName)
    : impl(std::move(loader)), name(std::move(templateName)) {}

SceneObject& LayoutTemplate::Instantiate(SceneObject& parent, const nlohmann::json& parameters) const {
  Json use = {{"template", name}, {"with", parameters}};
  std::vector<Node> nodes;
  std::vector<std::string> stack;
  const TemplateDef& def = impl->templates.at(name);
  Substitution none{nullptr, def.file, parent.Path(), &impl->data};
  impl->StartBudget();
  impl->ExpandList(Json::array({use}), impl->baseFolder / def.file, def.file, parent.Path(), none, "", stack, 0, nodes);
  // Built inactive so that every field is in place before the components start; absolute paths
  // count from the scene root. A copy that fails halfway is removed again.
  Builder builder(*impl, parent.GetScene().Root(), "");
  SceneObject* root = nullptr;
  try {
    root = &builder.Build(nodes.front(), parent, true);
    builder.ResolveAll();
  } catch (...) {
    if (root) root->Destroy();
    throw;
  }
  root->SetActive(nodes.front().active);
  return *root;
}

}  // namespace engine
