#include "engine/Scene.h"

#include <algorithm>

#include "engine/Container.h"
#include "engine/Guard.h"
#include "engine/MainLoop.h"

namespace engine {

Scene::Scene(MainLoop* owningLoop) : loop(owningLoop), root(std::make_unique<SceneObject>(*this, "", nullptr)) {}

Scene::~Scene() { Clear(); }

void Scene::Register(Component& component) {
  component.sceneIndex = components.size();
  components.push_back(&component);
}

void Scene::Create(Component& component) {
  if (component.created) return;
  component.created = true;
  Guarded("OnCreate", [&] { component.OnCreate(); });
}

void Scene::Enable(Component& component) {
  if (component.enableCalled || component.destroyed || !component.created) return;
  component.enableCalled = true;
  component.enableSerial = ++enableSerial;
  Guarded("OnEnable", [&] { component.OnEnable(); });
  if (!component.started && !component.pendingStart) {
    component.pendingStart = true;
    pendingStarts.push_back(&component);
  }
}

void Scene::Disable(Component& component) {
  if (!component.enableCalled) return;
  component.enableCalled = false;
  Guarded("OnDisable", [&] { component.OnDisable(); });
}

void Scene::BeginLoad() { loading = true; }

void Scene::FinishLoad(Container& withContainer) {
  container = &withContainer;
  std::vector<Component*> loaded;
  for (Component* c : components) {
    if (c && !c->created) loaded.push_back(c);
  }
  for (Component* c : loaded) {
    if (auto* installer = dynamic_cast<Installer*>(c)) {
      Guarded("InstallBindings", [&] { installer->InstallBindings(withContainer); });
    }
  }
  for (Component* c : loaded) Guarded("Inject", [&] { c->Inject(withContainer); });
  loading = false;
  for (Component* c : loaded) {
    if (!c->destroyed && c->owner->ActiveInHierarchy()) Create(*c);
  }
  for (Component* c : loaded) {
    if (!c->destroyed && c->enabled && c->owner->ActiveInHierarchy()) Enable(*c);
  }
}

void Scene::RunStarts() {
  while (!pendingStarts.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingStarts);
    for (Component* c : batch) {
      c->pendingStart = false;
      if (c->destroyed || c->started || !c->enableCalled) continue;
      c->started = true;
      Guarded("OnStart", [&] { c->OnStart(); });
    }
  }
}

template <class Hook>
void Scene::ForEachRunning(Hook hook, bool skipEnabledThisStep) {
  const std::uint64_t serialAtStart = enableSerial;
  const std::size_t count = components.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components[i];
    if (!c || !c->enableCalled || !c->started || c->destroyed) continue;
    if (skipEnabledThisStep && c->enableSerial > serialAtStart) continue;
    hook(*c);
  }
}

void Scene::RunUpdates() {
  ForEachRunning([](Component& c) { Guarded("OnUpdate", [&] { c.OnUpdate(); }); }, true);
}

void Scene::RunFixedUpdates() {
  ForEachRunning([](Component& c) { Guarded("OnFixedUpdate", [&] { c.OnFixedUpdate(); }); }, false);
}

void Scene::RunLateUpdates() {
  ForEachRunning([](Component& c) { Guarded("OnLateUpdate", [&] { c.OnLateUpdate(); }); }, false);
}

void Scene::RunOverlay(OverlayUi& ui) {
  ForEachRunning([&ui](Component& c) { Guarded("OnOverlay", [&] { c.OnOverlay(ui); }); }, false);
}

void Scene::DestroyComponentNow(Component& component) {
  Disable(component);
  if (loop) loop->Routines().StopOwnedBy(&component);
  if (component.created) Guarded("OnDestroy", [&] { component.OnDestroy(); });
  component.destroyed = true;
  // The index keeps teardown linear in the number of components.
  if (component.sceneIndex < components.size() && components[component.sceneIndex] == &component) {
    components[component.sceneIndex] = nullptr;
    ++nullCount;
  }
  if (component.pendingStart && !clearing) std::erase(pendingStarts, &component);
  component.pendingStart = false;
}

void Scene::DestroyNow(SceneObject& object) {
  std::vector<SceneObject*> subtree;
  object.CollectSubtree(subtree);
  // The hooks below may destroy parts of this subtree themselves: those go with it, nothing is
  // queued that would outlive it.
  for (SceneObject* o : subtree) o->pendingDestroy = true;
  for (SceneObject* o : subtree) {
    // By index: a hook may add components on the way out.
    for (std::size_t i = 0; i < o->components.size(); ++i) {
      Component& c = *o->components[i];
      if (c.owner) DestroyComponentNow(c);
    }
  }
  if (SceneObject* parent = object.parent) {
    auto& siblings = parent->children;
    std::erase_if(siblings, [&](const std::unique_ptr<SceneObject>& c) { return c.get() == &object; });
  }
}

void Scene::RunDestructions() {
  while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
    auto components_ = std::move(componentDestroyQueue);
    componentDestroyQueue.clear();
    for (Component* c : components_) {
      SceneObject* owner = c->owner;
      DestroyComponentNow(*c);
      std::erase_if(owner->components, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    auto objects = std::move(destroyQueue);
    destroyQueue.clear();
    // Drop objects whose ancestor is also queued: destroying the ancestor takes them along.
    for (SceneObject* o : objects) {
      bool underQueued = false;
      for (SceneObject* p = o->parent; p; p = p->parent) {
        if (std::find(objects.begin(), objects.end(), p) != objects.end()) underQueued = true;
      }
      if (!underQueued) DestroyNow(*o);
    }
  }
  if (nullCount > 0) {
    std::erase(components, nullptr);
    for (std::size_t i = 0; i < components.size(); ++i) components[i]->sceneIndex = i;
    nullCount = 0;
  }
}

void Scene::Clear() {
  if (!root) return;
  clearing = true;
  std::vector<SceneObject*> top;
  for (auto& child : root->children) top.push_back(child.get());
  for (SceneObject* o : top) DestroyNow(*o);
  for (std::size_t i = 0; i < root->components.size(); ++i) DestroyComponentNow(*root->components[i]);
  root->components.clear();
  components.clear();
  pendingStarts.clear();
  destroyQueue.clear();
  componentDestroyQueue.clear();
  nullCount = 0;
  clearing = false;
}

}  // namespace engine
