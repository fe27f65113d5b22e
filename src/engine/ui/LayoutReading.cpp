// Reading and checking layout JSON: files within their size and depth bounds, the top-level
// sections ("objects", "templates", "data"), template definitions and the expansion budget, and
// the small helpers every job of the loader uses for its messages.
#include "engine/ui/LayoutLoaderImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/BoundedFile.h"

namespace engine {
namespace layout {

// A layout error raised at a point where the object path and field are known.
[[noreturn]] void Fail(const std::string& file, const std::string& path, const std::string& field,
                       const std::string& problem) {
  throw LayoutError(file, path, field, problem);
}

// A number a float can hold: converting one beyond its range is undefined.
bool IsFloat(const Json& value) {
  if (!value.is_number()) return false;
  // Integers convert to double too, so one check covers both kinds of number: 1e38 passes, while
  // 1e39 is a finite double but beyond the float maximum and is refused.
  double d = value.get<double>();
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

std::string Describe(const Json& value) {
  std::string text = value.dump();
  // Text of up to 60 bytes stays whole; 61 or more becomes the first 57 plus three dots, so the
  // result never exceeds 60.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

std::string JoinPath(const std::string& parent, const std::string& name) {
  // A top-level object gets no leading slash, which CountObject relies on when it takes the number
  // of slashes plus one as the depth.
  return parent.empty() ? name : parent + "/" + name;
}

}  // namespace layout

using namespace layout;

layout::Json LayoutLoader::Impl::ReadFile(const fs::path& path, const std::string& shown) const {
  std::string text;
  try {
    text = ReadBoundedFile(path, DataFileLimit);
  } catch (const FileReadError& error) {
    // Read failures leave here as a LayoutError under the shown file name; path and field stay
    // empty because no object is known yet.
    Fail(shown, "", "", error.What() == FileReadError::Kind::Unreadable ? "cannot read the file" : error.Reason());
  }
  return ParseText(text, shown);
}

layout::Json LayoutLoader::Impl::ParseText(std::string_view text, const std::string& shown) {
  try {
    return ParseBoundedJson(text, DataDepthLimit, shown);
  } catch (const FileReadError& error) {
    Fail(shown, "", "", error.Reason());
  }
}

// Called once per load by ExpandFromFile and ExpandFromText, not by ExpandFile, so the limits
// cover the whole expansion. The list item counter is thread-local and shared by the loaders on a
// thread, so it must be reset along with this loader's own count.
void LayoutLoader::Impl::StartBudget() {
  expandedObjects = 0;
  expandedListItems = 0;
}

void LayoutLoader::Impl::CountObject(const std::string& shown, const std::string& path) {
  // The count rises before the test, so object 200000 is accepted and the next one fails.
  if (++expandedObjects > MaxExpandedObjects) {
    Fail(shown, path, "", "the layout expands to more than " + std::to_string(MaxExpandedObjects) + " objects");
  }
  // Names cannot hold '/', so the path tells the object's depth.
  if (std::count(path.begin(), path.end(), '/') + 1 > MaxObjectDepth) {
    // "Canvas/Main" has one slash and so depth 2; a path with 256 slashes is level 257 and is
    // refused.
    Fail(shown, path, "", "objects nested deeper than " + std::to_string(MaxObjectDepth) + " levels");
  }
}

std::string LayoutLoader::Impl::Shown(const fs::path& path) const {
  std::error_code ec;
  // Lexically first: a link in the folder is named where it stands, not where it points.
  fs::path relative = baseFolder.empty() ? path : path.lexically_relative(baseFolder);
  // An empty result means no lexical relation exists, and a leading ".." means the path lies
  // outside the folder. fs::relative then resolves links on both sides, which can still find a
  // file inside a base folder reached through a link.
  if (!baseFolder.empty() && (relative.empty() || relative.native().starts_with(".."))) {
    relative = fs::relative(path, baseFolder, ec);
  }
  if (ec || relative.empty() || relative.native().starts_with("..")) return path.generic_string();
  return relative.generic_string();
}

// Sections are handled as data, templates, objects whatever their order in the file, so objects
// can use names the same file defines. Data and templates go into the loader's own maps and
// outlive this load.
void LayoutLoader::Impl::ExpandFile(const Json& document, const fs::path& path, const std::string& shown, const std::string& parentPath,
                std::vector<std::string>& includeStack, std::vector<Node>& out) {
  if (!document.is_object()) Fail(shown, "", "", "a layout file is a JSON object with \"objects\"");
  // All keys are checked before any section is registered, so a misspelled section name leaves the
  // loader's maps as they were.
  for (const auto& [key, value] : document.items()) {
    if (key != "templates" && key != "data" && key != "objects" && key != "comment") {
      Fail(shown, "", "", "unknown top-level key '" + key + "' (expected objects, templates, data)");
    }
  }
  if (document.contains("data")) {
    const Json& section = document["data"];
    if (!section.is_object()) Fail(shown, "", "data", "\"data\" is an object of named arrays");
    for (const auto& [name, value] : section.items()) {
      // Find runs the maker of a lazily given array with this name, since its contents are needed
      // for the comparison. Equal contents are accepted, which lets the same file be loaded again.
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
    // Top-level objects stand outside any template, so there are no parameters, but value lists
    // still need the data arrays.
    Substitution none{nullptr, shown, parentPath, &data};
    ExpandList(objects, path, shown, parentPath, none, "", includeStack, 0, out);
  }
}

void LayoutLoader::Impl::AddTemplate(const std::string& name, const Json& value, const std::string& shown) {
  // Template names are shared by all files of the loader. For a repeat from the same shown name
  // the first definition stays and the new value is not looked at.
  if (auto existing = templates.find(name); existing != templates.end()) {
    // Loading the same file again (another screen that includes it) is no redefinition.
    if (existing->second.file == shown) return;
    Fail(shown, "", "templates." + name, "template defined twice (first in " + existing->second.file + ")");
  }
  // The order of these tests matters: operator[] on a const JSON value requires the key to exist.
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
    // The array form gives no defaults, so each parameter it names is required.
    if (params.is_array()) {
      for (const Json& p : params) {
        if (!p.is_string()) Fail(shown, "", "templates." + name + ".params", "parameter names are strings");
        def.order.push_back(p.get<std::string>());
      }
    } else if (params.is_object()) {
      for (const auto& [p, defaultValue] : params.items()) {
        def.order.push_back(p);
        // Null marks a required parameter: {"label": null, "size": 10} declares both but stores a
        // default only for size.
        if (!defaultValue.is_null()) def.defaults[p] = defaultValue;
      }
    } else {
      Fail(shown, "", "templates." + name + ".params", "params is an array of names or an object of defaults");
    }
  }
  for (const std::string& p : def.order) {
    if (p == "index") Fail(shown, "", "templates." + name + ".params", "'index' is given by the loader");
  }
  // Registered only after every check has passed, so a rejected definition leaves no entry behind.
  templates.emplace(name, std::move(def));
}

std::vector<layout::Node> LayoutLoader::Impl::ExpandFromFile(const fs::path& file) {
  StartBudget();
  fs::path path = file.is_absolute() ? file : baseFolder / file;
  // Normalising gives "a/../b.json" and "b.json" one shown name, which AddTemplate compares to
  // recognise a file loaded again.
  path = path.lexically_normal();
  std::string shown = Shown(path);
  Json document = ReadFile(path, shown);
  std::vector<std::string> stack{path.string()};
  std::vector<Node> nodes;
  ExpandFile(document, path, shown, "", stack, nodes);
  return nodes;
}

std::vector<layout::Node> LayoutLoader::Impl::ExpandFromText(std::string_view text, const std::string& fileName) {
  StartBudget();
  // The path only anchors includes and is not read. Messages and template ownership use fileName
  // exactly as given.
  fs::path path = fs::path(fileName).is_absolute() ? fs::path(fileName) : baseFolder / fileName;
  Json document = ParseText(text, fileName);
  std::vector<std::string> stack{path.lexically_normal().string()};
  std::vector<Node> nodes;
  ExpandFile(document, path, fileName, "", stack, nodes);
  return nodes;
}
}  // namespace engine
