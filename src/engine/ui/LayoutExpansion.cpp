// Expanding layout data into plain nodes: includes, template uses (with their parameters,
// defaults and forEach rows), "${...}" substitution and value lists. The result holds nothing but
// names, values and children, ready to build.
#include "engine/ui/LayoutLoaderImpl.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace engine {
namespace layout {

// Turns raw layout JSON into a tree of Node values by two routes that feed each other. ExpandList
// looks at each entry and sends it to ExpandInclude, ExpandTemplateUse or ExpandObject;
// ExpandObject hands its children back to ExpandList, so the recursion follows the layout.
// Substitute is the value side: it copies a JSON value and fills in "${...}" and value lists from
// the Substitution in force, which also carries the file and path used in errors. The include
// stack and the template depth travel down as arguments to stop cycles, while this per-thread
// counter bounds the items that value lists make.
thread_local std::size_t expandedListItems = 0;

namespace {

// Evaluates the text between "${" and "}": a parameter name, or a name with one integer offset.
// With index = 2, "index+1" splits at the '+', reads 1 and gives the number 3. The first '+' or
// '-' always starts the offset, so a parameter whose name contains either character cannot be
// reached.
Json ParameterValue(const Substitution& sub, std::string_view expression) {
  std::string_view name = expression;
  long offset = 0;
  std::size_t op = expression.find_first_of("+-");
  if (op != std::string_view::npos) {
    name = expression.substr(0, op);
    std::string_view number = expression.substr(op + 1);
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), offset);
    // The whole rest must be digits that fit a long: a blank, a second term or an empty offset is
    // an error, not a partly read number.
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
  // Without an offset the value is returned with its JSON type intact, so a parameter can hold an
  // array or object as well as text.
  if (op == std::string_view::npos) return value;
  if (!value.is_number_integer()) {
    Fail(sub.file, sub.path, "", "bad template parameter: '" + std::string(name) + "' is not an integer");
  }
  long sum = 0;
  // An unsigned value above the largest long must be caught first, because get<long>() would
  // change it before the overflow check could see it. The || keeps that conversion from running in
  // this case.
  bool wide = value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long>::max());
  if (wide || __builtin_add_overflow(value.get<long>(), offset, &sum)) {
    Fail(sub.file, sub.path, "", "bad template parameter: '${" + std::string(expression) + "}' is out of range");
  }
  return sum;
}

// Text without "${" comes back unchanged. Inserted values are not scanned again, as the search
// goes on in the original text after each '}'.
Json SubstituteString(const std::string& text, const Substitution& sub) {
  std::size_t start = text.find("${");
  if (start == std::string::npos) return text;
  std::size_t end = text.find('}', start);
  // A string that is exactly one placeholder becomes the parameter itself, not text: "${size}"
  // with size = [10, 20] gives the array. In "${a}${b}" the first '}' is not the last character,
  // so that string takes the joining path below.
  if (start == 0 && end == text.size() - 1) return ParameterValue(sub, std::string_view(text).substr(2, end - 2));
  std::string out;
  std::size_t i = 0;
  while (start != std::string::npos) {
    end = text.find('}', start);
    if (end == std::string::npos) Fail(sub.file, sub.path, "", "unclosed '${' in \"" + text + "\"");
    out.append(text, i, start - i);
    Json value = ParameterValue(sub, std::string_view(text).substr(start + 2, end - start - 2));
    // Strings go in without quotes and other values as their JSON text, so "Slot ${index+1}" with
    // index = 2 becomes "Slot 3".
    out += value.is_string() ? value.get<std::string>() : value.dump();
    i = end + 1;
    start = text.find("${", i);
  }
  out.append(text, i, std::string::npos);
  return out;
}

// A value list {"forEach": <data array name or array>, "item": <value>} stands for an array with
// one item per entry, so a field can list one reference per catalogue entry. Each item sees the
// entry's keys (a non-object entry as "${value}") and "${index}" as parameters, over the ones
// already in force.
bool IsValueList(const Json& value) { return value.size() == 2 && value.contains("forEach") && value.contains("item"); }

Json ExpandValueList(const Json& list, const Substitution& sub) {
  // The source is substituted with the outer parameters first, so forEach may itself be a "${...}"
  // that yields an array or a data name.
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
    // The count runs on across nested and repeated lists, since two modest lists inside each other
    // multiply. Exactly MaxExpandedObjects items are still allowed; the next one fails.
    if (++expandedListItems > MaxExpandedObjects) {
      Fail(sub.file, sub.path, "", "value lists expand to more than " + std::to_string(MaxExpandedObjects) + " items");
    }
    // Each entry starts from a fresh copy of the outer parameters, so keys of one row cannot leak
    // into the next.
    Json params = sub.params ? *sub.params : Json::object();
    const Json& row = (*rows)[index];
    if (row.is_object()) {
      for (const auto& [key, value] : row.items()) params[key] = value;
    } else {
      params["value"] = row;
    }
    // Set last, so "index" is the position even if the row has a key of that name, and an inner
    // list hides the index of an outer one.
    params["index"] = static_cast<long>(index);
    Substitution inner{&params, sub.file, sub.path, sub.data};
    out.push_back(Substitute(list["item"], inner));
  }
  return out;
}

// Replaces parameters in place (a deep copy is made once by the caller, not per level).
void SubstituteInPlace(Json& value, const Substitution& sub) {
  // A value list is recognised before descending into an object. Its "item" must stay raw until a
  // row supplies the parameters; filling it in with the outer ones first would fail on names such
  // as "${value}".
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.find("${") != std::string::npos) value = SubstituteString(text, sub);
  } else if (value.is_object() && IsValueList(value)) {
    value = ExpandValueList(value, sub);
  } else if (value.is_array() || value.is_object()) {
    for (Json& item : value) SubstituteInPlace(item, sub);
  }
}

}  // namespace

// Makes the single deep copy and edits that, so the caller's JSON, such as a template body used
// many times, is left as it was.
Json Substitute(const Json& value, const Substitution& sub) {
  Json out = value;
  SubstituteInPlace(out, sub);
  return out;
}

}  // namespace layout

using namespace layout;

// Appends the nodes of each entry to out in list order. One entry can add several nodes or none,
// as with an include or a forEach over an empty array, so out need not match list in length.
void LayoutLoader::Impl::ExpandList(const Json& list, const fs::path& path, const std::string& shown, const std::string& parentPath,
                const Substitution& sub, const std::string& origin, std::vector<std::string>& includeStack, int depth,
                std::vector<Node>& out) {
  for (const Json& entry : list) {
    // Inside a template an entry may be a parameter that holds the whole object.
    Json substituted = entry.is_string() && sub.params ? Substitute(entry, sub) : Json();
    // Null stands for "nothing substituted" here. A parameter that holds null therefore falls back
    // to the entry's own string and is rejected by the object check.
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

// Expands another file in place of the entry, under the same parent path. The parameters in force
// fill in the file name only; they are not passed on to ExpandFile.
void LayoutLoader::Impl::ExpandInclude(const Json& item, const fs::path& path, const std::string& shown, const std::string& parentPath,
                   const Substitution& sub, std::vector<std::string>& includeStack, std::vector<Node>& out) {
  for (const auto& [key, value] : item.items()) {
    if (key != "include") Fail(shown, parentPath, "include", "an include entry has only \"include\", not '" + key + "'");
  }
  Json name = Substitute(item["include"], sub);
  if (!name.is_string()) Fail(shown, parentPath, "include", "include names a file");
  fs::path target = fs::path(name.get<std::string>());
  if (target.is_absolute()) Fail(shown, parentPath, "include", "include paths are relative to the including file");
  // Normalising gives one spelling per path, which the cycle check compares as text:
  // "../common/a.json" included from "ui/main.json" becomes "common/a.json".
  target = (path.parent_path() / target).lexically_normal();
  std::string targetShown = Shown(target);
  if (std::find(includeStack.begin(), includeStack.end(), target.string()) != includeStack.end()) {
    Fail(shown, parentPath, "include", "'" + targetShown + "' includes itself");
  }
  includeStack.push_back(target.string());
  Json document = ReadFile(target, targetShown);
  ExpandFile(document, target, targetShown, parentPath, includeStack, out);
  // The stack holds only the files being expanded at this moment, so the same file may be included
  // twice side by side but not from within itself.
  includeStack.pop_back();
}

// Expands the template once per forEach row, or once without forEach. The use is substituted with
// the caller's parameters first, then the body with the parameters put together here.
void LayoutLoader::Impl::ExpandTemplateUse(const Json& rawItem, const fs::path& path, const std::string& shown,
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
  // Each template inside a template adds one to depth, so a template that uses itself ends here
  // instead of recursing without end.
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
    // Without forEach a single empty object acts as the row: the loop runs once and the row
    // supplies no values.
    rows.push_back(Json::object());
  }
  for (std::size_t index = 0; index < rows.size(); ++index) {
    // Later sources win: defaults, then the row, then "with". For parameters label and width,
    // default width 100, row {"label": "A", "extra": 1} and with {"width": 80}, the result is
    // label "A", width 80; "extra" is dropped because only declared parameters are taken from a
    // row.
    Json params = def.defaults;
    const Json& row = rows[index];
    for (const std::string& p : def.order) {
      if (row.is_object() && row.contains(p)) params[p] = row[p];
    }
    // A row that is a plain value goes to the first declared parameter, so the order in the
    // template's declaration matters.
    if (!row.is_object() && !def.order.empty()) params[def.order.front()] = row;
    for (const auto& [p, value] : with.items()) params[p] = value;
    params["index"] = static_cast<long>(index);
    // Checked after all sources are merged, so a parameter without a default may come from either
    // the row or "with".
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
    // From here name is the use's own "name" and hides the template name above. Both pointers
    // reach into item, which outlives the loop.
    const Json* name = item.contains("name") ? &item["name"] : nullptr;
    const Json* active = item.contains("active") ? &item["active"] : nullptr;
    if (!def.body.contains("include") && !def.body.contains("template")) {
      // A plain object substitutes its parameters while it is expanded: no copy of the body first.
      out.push_back(ExpandObject(def.body, path, def.file, parentPath, inner, where + origin, includeStack, depth + 1,
                                 name, active));
      continue;
    }
    // A body that is itself an include or a template use has to go back through ExpandList, so it
    // is filled in whole and then expanded without parameters. A name or active added here reaches
    // a nested template as its override, but an include body rejects it, since an include entry
    // allows no other key.
    Json body = Substitute(def.body, inner);
    if (name) body["name"] = *name;
    if (active) body["active"] = *active;
    Json single = Json::array();
    single.push_back(std::move(body));
    Substitution none{nullptr, def.file, parentPath, &data};
    ExpandList(single, path, def.file, parentPath, none, where + origin, includeStack, depth + 1, out);
  }
}

// Builds one node and, through ExpandList, its subtree. The overrides come from a template use,
// were substituted there and replace the body's own name and active flag.
layout::Node LayoutLoader::Impl::ExpandObject(const Json& rawItem, const fs::path& path, const std::string& shown, const std::string& parentPath,
                  const Substitution& sub, const std::string& origin, std::vector<std::string>& includeStack,
                  int depth, const Json* nameOverride, const Json* activeOverride) {
  Node node;
  node.file = shown;
  node.origin = origin;
  // The name is resolved against the parent's path, because the object's own path does not exist
  // until the name is known.
  Json name = nameOverride ? *nameOverride : rawItem.contains("name") ? Substitute(rawItem["name"], sub) : Json();
  if (!name.is_string() || name.get<std::string>().empty()) {
    Fail(shown, parentPath, "name", "every object needs a non-empty name" + origin);
  }
  node.name = name.get<std::string>();
  // '/' separates the parts of an object path, so a name containing one could not be told from two
  // levels.
  if (node.name.find('/') != std::string::npos) Fail(shown, parentPath, "name", "names cannot contain '/'" + origin);
  std::string path_ = JoinPath(parentPath, node.name);
  CountObject(shown, path_);
  for (const auto& [key, value] : rawItem.items()) {
    if (key != "name" && key != "active" && key != "rect" && key != "components" && key != "children" &&
        key != "comment") {
      Fail(shown, path_, key, "unknown object key (expected name, active, rect, components, children)" + origin);
    }
  }
  // Same parameters as the caller's, but errors from here on name this object instead of its
  // parent.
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
    // An array is not substituted as a whole: its entries are filled in one by one as they are
    // expanded, which saves a copy at every level. Anything else must turn into an array first.
    Json substituted = raw.is_array() ? Json() : Substitute(raw, here);
    const Json& children = raw.is_array() ? raw : substituted;
    if (!children.is_array()) Fail(shown, path_, "children", "\"children\" must be an array" + origin);
    ExpandList(children, path, shown, path_, sub, origin, includeStack, depth, node.children);
  }
  return node;
}
}  // namespace engine
