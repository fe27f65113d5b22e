/*
 * Keeps component factories by name and builds components from them, refusing a second
 * registration of a name.
 */
#include "engine/ComponentRegistry.h"

#include <stdexcept>

namespace engine {

void ComponentRegistry::Add(std::string name, Factory factory) {
  // emplace would silently keep the first factory for a repeated name, so the clash is raised
  // here.
  if (factories.contains(name)) throw std::logic_error("Component type registered twice: " + name);
  factories.emplace(std::move(name), std::move(factory));
}

bool ComponentRegistry::Has(std::string_view name) const { return factories.find(name) != factories.end(); }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  auto it = factories.find(name);
  if (it == factories.end()) return nullptr;
  std::unique_ptr<Component> component = it->second();
  // Set here, so a factory need not know the name it was registered under.
  component->SetTypeName(std::string(name));
  return component;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, factory] : factories) names.push_back(name);
  return names;
}

}  // namespace engine
