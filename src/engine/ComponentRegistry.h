#pragma once
// Component types by name, for layout data: each type registers its name once. Every folder that
// defines components offers one `Register...Components(ComponentRegistry&)` function; the
// application calls them all at start.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  template <class T>
  void Register(std::string name) {
    Add(std::move(name), [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
  }
  void Add(std::string name, Factory factory);

  bool Has(std::string_view name) const;
  // A new component with its type name set; null for an unknown name.
  std::unique_ptr<Component> Create(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, Factory, std::less<>> factories;
};

}  // namespace engine
