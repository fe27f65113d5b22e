/*
 * Holds the object tree: parents own children, objects own components, and each object caches
 * whether it and all its ancestors are active. Attaching a component or changing activation
 * updates this state first and then has the Scene run the hooks, except during a load, when
 * FinishLoad runs them later. Destroy requests only mark and queue, so objects and components stay
 * in memory until the scene's destruction step.
 */
#include "engine/SceneObject.h"

#include <algorithm>

#include "engine/Container.h"
#include "engine/Guard.h"
#include "engine/MainLoop.h"
#include "engine/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& owningScene, std::string objectName, SceneObject* parentObject)
    : scene(&owningScene), name(std::move(objectName)), parent(parentObject) {
  activeInHierarchy = parent ? parent->activeInHierarchy : true;
}

SceneObject::~SceneObject() = default;

std::size_t SceneObject::SiblingIndex() const {
  if (!parent) return 0;
  const auto& siblings = parent->children;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return i;
  }
  return 0;
}

// The root contributes an empty string, so a path such as "Canvas/MenuPanel" starts below it and
// can be given to Find on the root.
std::string SceneObject::Path() const {
  if (!parent) return "";
  std::string above = parent->Path();
  return above.empty() ? name : above + "/" + name;
}

SceneObject& SceneObject::CreateChild(std::string childName, bool active) {
  auto child = std::make_unique<SceneObject>(*scene, std::move(childName), this);
  child->activeSelf = active;
  child->activeInHierarchy = active && activeInHierarchy;
  children.push_back(std::move(child));
  return *children.back();
}

void SceneObject::SetParent(SceneObject& newParent, std::size_t index) {
  // The root cannot be moved, and a call with the current parent does nothing, whatever the index.
  if (!parent || &newParent == parent) return;
  auto& siblings = parent->children;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
  // Ownership is taken out before the erase, which would otherwise delete this object.
  std::unique_ptr<SceneObject> self = std::move(*it);
  siblings.erase(it);
  parent = &newParent;
  auto& newSiblings = newParent.children;
  // An index past the end appends: 10 among 3 siblings becomes 3.
  newSiblings.insert(newSiblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, newSiblings.size())), std::move(self));
  bool shouldBeActive = activeSelf && newParent.activeInHierarchy;
  if (shouldBeActive != activeInHierarchy) {
    // Re-run the activation walk from the new place in the tree.
    activeSelf = !activeSelf;
    SetActive(!activeSelf);
  }
}

void SceneObject::Destroy() {
  // The mark keeps an object from being queued twice.
  if (pendingDestroy) return;
  pendingDestroy = true;
  scene->destroyQueue.push_back(this);
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
  for (const auto& child : children) {
    if (child->name == childName) return child.get();
  }
  return nullptr;
}

// For "Canvas/MenuPanel" the slash is at 6: "Canvas" is looked up, 7 characters are dropped, and
// "MenuPanel" is the last part. An empty path gives this object. Among children with equal names
// the first is followed, without trying the others.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    current = current->FindChild(part);
    if (!current) return nullptr;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<SceneObject*>(current);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& ref = *component;
  Attach(std::move(component));
  return ref;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  component->owner = this;
  Component& ref = *component;
  components.push_back(std::move(component));
  scene->Register(ref);
  if (scene->Loading()) return;
  if (Container* container = scene->GetContainer()) {
    Guarded("Inject", [&] { ref.Inject(*container); });
  }
  if (activeInHierarchy) {
    scene->Create(ref);
    // Activity is tested again because OnCreate may have deactivated the object.
    if (ref.enabled && activeInHierarchy) scene->Enable(ref);
  }
}

void SceneObject::DestroyComponent(Component& component) {
  if (component.destroyed || component.owner != this) return;
  // The flag takes effect at once: walks, starts and Enable skip the component, while OnDisable
  // and OnDestroy wait for the scene's destruction step.
  component.destroyed = true;
  // An object on its way out takes all its components along.
  if (!pendingDestroy) scene->componentDestroyQueue.push_back(&component);
}

void SceneObject::CollectSubtree(std::vector<SceneObject*>& out) {
  out.push_back(this);
  for (auto& child : children) child->CollectSubtree(out);
}

void SceneObject::CollectActivationChange(std::vector<SceneObject*>& changed, bool active) {
  bool now = activeSelf && (parent ? parent->activeInHierarchy : true);
  // An object whose state stays the same ends the descent, as nothing below it can change either.
  // A child switched off by itself thus keeps its subtree out of the list.
  if (now == activeInHierarchy) return;
  activeInHierarchy = now;
  changed.push_back(this);
  for (auto& child : children) child->CollectActivationChange(changed, active);
}

void SceneObject::SetActive(bool value) {
  if (activeSelf == value) return;
  activeSelf = value;
  std::vector<SceneObject*> changed;
  CollectActivationChange(changed, value);
  // Under an inactive parent only activeSelf changes. During a load the flags are enough, since
  // FinishLoad reads them.
  if (changed.empty() || scene->Loading()) return;
  if (value) {
    // Pending creation steps of the whole subtree first, then the enable steps.
    for (SceneObject* object : changed) {
      for (std::size_t i = 0; i < object->components.size(); ++i) {
        Component& c = *object->components[i];
        // An earlier hook may have switched this object off again, so its state is read anew for
        // each component.
        if (!c.created && !c.destroyed && object->activeInHierarchy) scene->Create(c);
      }
    }
    for (SceneObject* object : changed) {
      for (std::size_t i = 0; i < object->components.size(); ++i) {
        Component& c = *object->components[i];
        if (c.enabled && !c.destroyed && object->activeInHierarchy) scene->Enable(c);
      }
    }
  } else {
    for (SceneObject* object : changed) {
      for (std::size_t i = 0; i < object->components.size(); ++i) {
        Component& c = *object->components[i];
        scene->Disable(c);
        MainLoop* loop = scene->Loop();
        // Done for each component, enabled or not, because a disabled one can still own running
        // routines.
        if (loop) loop->Routines().StopOwnedBy(&c);
      }
    }
  }
}

}  // namespace engine
