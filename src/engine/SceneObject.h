#pragma once
// Scene objects form a tree owned by the scene. Lifecycle:
// - Adding a component to an object active in the hierarchy runs OnCreate, then OnEnable at once;
//   on an inactive object both wait until the object first becomes active.
// - OnStart runs once, before the first OnUpdate, in the first frame in which the component is
//   active and enabled.
// - Deactivating runs OnDisable on the object and its active descendants (parents first) and stops
//   every routine those components own; activating runs OnEnable (after any pending OnCreate).
// - Destruction is deferred to the end of the frame: OnDisable (if enabled), then OnDestroy.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Scene;

class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name, SceneObject* parent);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& Name() const { return name; }
  void SetName(std::string value) { name = std::move(value); }
  Scene& GetScene() const { return *scene; }
  SceneObject* Parent() const { return parent; }
  const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children; }
  std::size_t SiblingIndex() const;
  // Slash-separated names from the scene root ("Canvas/MenuPanel/settingsButton").
  std::string Path() const;

  bool ActiveSelf() const { return activeSelf; }
  bool ActiveInHierarchy() const { return activeInHierarchy; }
  void SetActive(bool value);

  SceneObject& CreateChild(std::string childName, bool active = true);
  // Moves this object under another parent (at the end of its children).
  // Moves this object under `newParent`, at `index` among its children (last by default).
  void SetParent(SceneObject& newParent, std::size_t index = SIZE_MAX);
  // Deferred to the end of the frame.
  void Destroy();
  bool PendingDestroy() const { return pendingDestroy; }

  // Child by relative path ("a/b/c"); null when absent.
  SceneObject* Find(std::string_view path) const;
  SceneObject* FindChild(std::string_view childName) const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  // Adds an already constructed component (used by the layout loader's factories).
  Component& AddComponent(std::unique_ptr<Component> component);
  void DestroyComponent(Component& component);

  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_final_v<T>) {
      // Asked for on every layout pass: a type that nothing derives from is found by its type
      // alone, without the cast's walk through the class hierarchy (which stays for a type that
      // another part of the program names apart).
      for (const auto& c : components) {
        if (!c->destroyed && &typeid(*c) == &typeid(T)) return static_cast<T*>(c.get());
      }
    }
    for (const auto& c : components) {
      if (c->destroyed) continue;
      if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    }
    return nullptr;
  }

  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy) return nullptr;
    if (T* found = GetComponent<T>()) return found;
    for (const auto& child : children) {
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }

  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent) {
      if (T* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
  }

 private:
  friend class Scene;
  void Attach(std::unique_ptr<Component> component);
  void CollectActivationChange(std::vector<SceneObject*>& changed, bool active);
  void CollectSubtree(std::vector<SceneObject*>& out);

  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return;
    for (const auto& c : components) {
      if (c->destroyed) continue;
      if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    }
    for (const auto& child : children) child->CollectInChildren(found, includeInactive);
  }

  Scene* scene;
  std::string name;
  SceneObject* parent;
  std::vector<std::unique_ptr<SceneObject>> children;
  std::vector<std::unique_ptr<Component>> components;
  bool activeSelf = true;
  bool activeInHierarchy = false;
  bool pendingDestroy = false;
};

template <class T>
ComponentRefSlot FieldVisitor::MakeSlot(std::function<void(Component*)> assign, Component* current) {
  return ComponentRefSlot{typeid(T), typeid(T).name(),
                          [](SceneObject& object) -> Component* { return object.GetComponent<T>(); },
                          std::move(assign), current};
}

}  // namespace engine
