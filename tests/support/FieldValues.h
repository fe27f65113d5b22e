#pragma once
// A field visitor for tests: lists the layout fields a component offers and sets the plain ones
// (bool, int, float, string, lists) from JSON values by name, as layout data would.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Reflection.h"

namespace testsupport {

class FieldValues : public engine::FieldVisitor {
 public:
  explicit FieldValues(nlohmann::json values = nlohmann::json::object()) : values(std::move(values)) {}

  // The names offered, in order.
  std::vector<std::string> names;

  void Field(std::string_view name, bool& value) override { Take(name, value); }
  void Field(std::string_view name, int& value) override { Take(name, value); }
  void Field(std::string_view name, float& value) override { Take(name, value); }
  void Field(std::string_view name, std::string& value) override { Take(name, value); }
  void Field(std::string_view name, engine::Vec2&) override { Take(name); }
  void Field(std::string_view name, engine::Vec3&) override { Take(name); }
  void Field(std::string_view name, engine::Color&) override { Take(name); }
  void Field(std::string_view name, std::vector<std::string>& value) override { Take(name, value); }
  void Field(std::string_view name, std::vector<float>& value) override { Take(name, value); }
  void Field(std::string_view name, engine::SceneObject*&) override { Take(name); }
  void Field(std::string_view name, std::vector<engine::SceneObject*>&) override { Take(name); }
  void ComponentRef(std::string_view name, engine::ComponentRefSlot&) override { Take(name); }
  void ComponentRefList(std::string_view name, engine::ComponentRefSlot&, std::size_t&) override { Take(name); }
  void Asset(std::string_view name, engine::AssetSlot&) override { Take(name); }
  void Event(std::string_view name, engine::Signal<>&) override { Take(name); }
  using engine::FieldVisitor::Field;

  // Sets `values` on `component`; a value for a field it does not offer is an error.
  static void Apply(engine::Component& component, const nlohmann::json& values) {
    FieldValues visitor(values);
    component.VisitFields(visitor);
    for (const auto& [key, value] : values.items()) {
      if (std::find(visitor.names.begin(), visitor.names.end(), key) == visitor.names.end()) {
        throw std::invalid_argument("No layout field " + key);
      }
    }
  }

 private:
  void Take(std::string_view name) { names.emplace_back(name); }
  template <class T>
  void Take(std::string_view name, T& value) {
    Take(name);
    auto it = values.find(std::string(name));
    if (it != values.end()) value = it->template get<T>();
  }

  nlohmann::json values;
};

}  // namespace testsupport
