#pragma once
// The injection container: which single instances exist and where they come from. Bindings are
// kept in registration order; every consumer resolves the same instance.
#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {

// Resolving a type that nothing binds.
class NothingBound : public std::runtime_error {
 public:
  explicit NothingBound(const std::type_info& missing)
      : std::runtime_error(std::string("Nothing bound for ") + missing.name()), type(missing) {}
  std::type_index type;
};

class Container {
 public:
  Container() = default;
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // An instance that lives elsewhere.
  template <class T>
  void BindInstance(T& instance) {
    Add(typeid(T), &instance, {});
  }

  // The component of type T on `object`; a missing object or component is a binding error.
  template <class T>
  void BindComponentOn(SceneObject* object) {
    T* component = object ? object->GetComponent<T>() : nullptr;
    if (!component) {
      throw std::runtime_error(std::string("Cannot bind ") + typeid(T).name() + ": no such component on " +
                               (object ? "'" + object->Path() + "'" : std::string("a missing object")));
    }
    Add(typeid(T), component, {});
  }

  // One T that the container constructs and owns.
  template <class T, class... Args>
  void BindConstructed(Args&&... args) {
    auto owned = std::make_shared<T>(std::forward<Args>(args)...);
    Add(typeid(T), owned.get(), owned);
  }

  // `Interface` resolves to the instance already bound for `Bound`: the same instance seen through
  // an interface that a lower layer declares for what it needs, so that layer never names `Bound`.
  // It is no new instance, so Order() does not list it.
  template <class Interface, class Bound>
  void BindAs() {
    Interface* seen = &Resolve<Bound>();
    if (bindings.contains(typeid(Interface))) {
      throw std::runtime_error(std::string("Bound twice: ") + typeid(Interface).name());
    }
    bindings.emplace(typeid(Interface), Binding{seen, {}});
  }

  template <class T>
  T* TryResolve() const {
    auto it = bindings.find(typeid(T));
    return it == bindings.end() ? nullptr : static_cast<T*>(it->second.instance);
  }

  template <class T>
  T& Resolve() const {
    if (T* found = TryResolve<T>()) return *found;
    throw NothingBound(typeid(T));
  }

  template <class T>
  bool Has() const {
    return bindings.contains(typeid(T));
  }

  // Bound types, in registration order.
  const std::vector<std::type_index>& Order() const { return order; }

 private:
  struct Binding {
    void* instance;
    std::shared_ptr<void> owned;
  };

  void Add(std::type_index type, void* instance, std::shared_ptr<void> owned) {
    if (bindings.contains(type)) throw std::runtime_error(std::string("Bound twice: ") + type.name());
    bindings.emplace(type, Binding{instance, std::move(owned)});
    order.push_back(type);
  }

  std::unordered_map<std::type_index, Binding> bindings;
  std::vector<std::type_index> order;
};

}  // namespace engine
