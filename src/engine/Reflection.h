#pragma once
// Layout fields: each component type lists the fields that layout data may set, once, through a
// visitor. The same listing serves loading, validation and the tree dump.
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"
#include "engine/Signal.h"

namespace engine {

class Component;
class SceneObject;

// A reference to a component of a given type, resolved by the loader from an object path.
struct ComponentRefSlot {
  std::type_index type;
  std::string typeName;                               // for messages
  std::function<Component*(SceneObject&)> findOn;     // the component of that type on an object
  std::function<void(Component*)> assign;
  Component* current = nullptr;
};

// A shared asset (audio clip, sprite, catalogue, event channel...), resolved by name through the
// loader's asset resolvers for its type.
struct AssetSlot {
  std::type_index type;
  std::function<void(std::shared_ptr<void>)> assign;
  bool present = false;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Field(std::string_view name, bool& value) = 0;
  virtual void Field(std::string_view name, int& value) = 0;
  virtual void Field(std::string_view name, float& value) = 0;
  virtual void Field(std::string_view name, std::string& value) = 0;
  virtual void Field(std::string_view name, Vec2& value) = 0;
  virtual void Field(std::string_view name, Vec3& value) = 0;
  virtual void Field(std::string_view name, Color& value) = 0;
  virtual void Field(std::string_view name, std::vector<std::string>& value) = 0;
  virtual void Field(std::string_view name, std::vector<float>& value) = 0;
  // An object reference: a path, or null.
  virtual void Field(std::string_view name, SceneObject*& value) = 0;
  virtual void Field(std::string_view name, std::vector<SceneObject*>& value) = 0;
  virtual void ComponentRef(std::string_view name, ComponentRefSlot& slot) = 0;
  virtual void ComponentRefList(std::string_view name, ComponentRefSlot& slot, std::size_t& count) = 0;
  virtual void Asset(std::string_view name, AssetSlot& slot) = 0;
  // Listeners wired in layout data: [{"target": "path", "method": "Name"}].
  virtual void Event(std::string_view name, Signal<>& signal) = 0;
  // A signal with a value (toggles); listeners wired in layout data ignore the value.
  virtual void Event(std::string_view, Signal<bool>&) {}
  // Names a method that layout listeners may call through Component::InvokeMethod; the loader
  // accepts a listener only for a method its target lists this way.
  virtual void Method(std::string_view) {}
  // An enum with its value names (index = value); layout data may give the name or the integer.
  virtual void EnumField(std::string_view name, int& value, const std::string_view* /*names*/, std::size_t /*count*/) {
    Field(name, value);
  }

  // Enums travel as their integer value or as one of the given names.
  template <class E>
    requires std::is_enum_v<E>
  void Field(std::string_view name, E& value) {
    int raw = static_cast<int>(value);
    Field(name, raw);
    value = static_cast<E>(raw);
  }

  template <class E>
    requires std::is_enum_v<E>
  void Field(std::string_view name, E& value, std::initializer_list<std::string_view> names) {
    int raw = static_cast<int>(value);
    EnumField(name, raw, names.begin(), names.size());
    value = static_cast<E>(raw);
  }
  template <class E, std::size_t N>
    requires std::is_enum_v<E>
  void Field(std::string_view name, E& value, const std::array<std::string_view, N>& names) {
    int raw = static_cast<int>(value);
    EnumField(name, raw, names.data(), N);
    value = static_cast<E>(raw);
  }

  template <class T>
    requires std::is_base_of_v<Component, T>
  void Field(std::string_view name, T*& ref) {
    ComponentRefSlot slot = MakeSlot<T>([&ref](Component* c) { ref = static_cast<T*>(c); }, ref);
    ComponentRef(name, slot);
  }

  template <class T>
    requires std::is_base_of_v<Component, T>
  void Field(std::string_view name, std::vector<T*>& refs) {
    ComponentRefSlot slot = MakeSlot<T>([&refs](Component* c) { refs.push_back(static_cast<T*>(c)); }, nullptr);
    std::size_t count = refs.size();
    ComponentRefList(name, slot, count);
  }

  template <class T>
  void Field(std::string_view name, std::shared_ptr<T>& asset) {
    AssetSlot slot{typeid(T), [&asset](std::shared_ptr<void> v) { asset = std::static_pointer_cast<T>(v); },
                   asset != nullptr};
    Asset(name, slot);
  }

 private:
  template <class T>
  static ComponentRefSlot MakeSlot(std::function<void(Component*)> assign, Component* current);
};

}  // namespace engine
