#pragma once
// A layout that cannot be loaded: one message naming the file, the object path and the field.
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace engine {

class LayoutError : public std::runtime_error {
 public:
  LayoutError(std::string file, std::string objectPath, std::string field, std::string problem);

  const std::string& File() const { return file; }
  const std::string& ObjectPath() const { return objectPath; }
  const std::string& FieldName() const { return field; }
  const std::string& Problem() const { return problem; }

  // "<file>: object '<path>': field '<field>': <problem>" (parts that are empty are left out).
  static std::string Format(const std::string& file, const std::string& objectPath, const std::string& field,
                            const std::string& problem);

 private:
  std::string file;
  std::string objectPath;
  std::string field;
  std::string problem;
};

// An asset resolver's own data is missing or unreadable (a catalogue file, say): not a fault of
// the layout that names the asset, so the loader passes it on as it is.
class AssetUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A C++ type as people write it, without its namespace ("Button" for engine::Button).
std::string ReadableTypeName(const std::type_info& type);
std::string ReadableTypeName(const char* mangledName);

}  // namespace engine
