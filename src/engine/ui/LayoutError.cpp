/*
 * Builds layout error messages that name the place of the problem, and shortens C++ type names for
 * reading.
 */
#include "engine/ui/LayoutError.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

// The base class is initialised before the members, so Format reads the strings before they are
// moved from.
LayoutError::LayoutError(std::string fileName, std::string path, std::string fieldName, std::string what)
    : std::runtime_error(Format(fileName, path, fieldName, what)),
      file(std::move(fileName)),
      objectPath(std::move(path)),
      field(std::move(fieldName)),
      problem(std::move(what)) {}

// Empty parts are left out: "a.json", "Root/Title", no field and "bad value" give "a.json: object
// 'Root/Title': bad value".
std::string LayoutError::Format(const std::string& file, const std::string& objectPath, const std::string& field,
                                const std::string& problem) {
  std::string text = file.empty() ? "layout" : file;
  if (!objectPath.empty()) text += ": object '" + objectPath + "'";
  if (!field.empty()) text += ": field '" + field + "'";
  return text + ": " + problem;
}

std::string ReadableTypeName(const std::type_info& type) { return ReadableTypeName(type.name()); }

std::string ReadableTypeName(const char* mangledName) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangledName, nullptr, nullptr, &status),
                                                    std::free);
  // A name that can't be demangled is used as it is.
  std::string name = status == 0 && demangled ? demangled.get() : mangledName;
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace engine
