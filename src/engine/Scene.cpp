/*
 * Takes components through their life: registration, injection, creation, enabling, start, frame
 * hooks and destruction. FinishLoad brings up a loaded scene; after that, RunStarts must run
 * before a newly enabled component gets frame hooks, because Walk skips those not started. Enable
 * and Disable keep one ordered list per hook, and Walk goes through such a list while hooks may
 * change it. Destruction requests collect in two queues that RunDestructions drains, and
 * components that leave become null slots until it compacts them.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <iterator>

#include "engine/Container.h"
#include "engine/Guard.h"
#include "engine/MainLoop.h"

namespace engine {

Scene::Scene(MainLoop* owningLoop) : loop(owningLoop), root(std::make_unique<SceneObject>(*this, "", nullptr)) {}

// Clear runs the last hooks while the lists they touch still exist; members declared after root
// are destroyed before it.
Scene::~Scene() { Clear(); }

void Scene::Register(Component& component) {
  // order never changes and sorts the hook lists; sceneIndex is a position and is rewritten when
  // the list is compacted.
  component.order = ++registrationSerial;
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
  // Set before the hook runs, so a nested Enable returns early and a Disable from inside OnEnable
  // takes effect. The new serial lets RunUpdates pass over a component enabled during its walk.
  component.enableCalled = true;
  component.enableSerial = ++enableSerial;
  ListHooks(component);
  Guarded("OnEnable", [&] { component.OnEnable(); });
  if (!component.started && !component.pendingStart) {
    component.pendingStart = true;
    pendingStarts.push_back(&component);
  }
}

void Scene::Disable(Component& component) {
  if (!component.enableCalled) return;
  component.enableCalled = false;
  UnlistHooks(component);
  Guarded("OnDisable", [&] { component.OnDisable(); });
}

void Scene::ListHooks(Component& component) {
  for (int h = 0; h < Component::HookCount; ++h) {
    const std::uint8_t bit = Component::Bit(static_cast<Component::Hook>(h));
    if ((component.hooksLacking & bit) || (component.hooksListed & bit)) continue;
    component.hooksListed |= bit;
    HookList& list = hookLists[static_cast<std::size_t>(h)];
    HookEntry entry{component.order, &component};
    // With no walk in progress the order can wait for Settle, which sorts all joiners in one go.
    if (list.walks.empty()) {
      list.joining.push_back(entry);
      continue;
    }
    auto at = std::upper_bound(list.entries.begin(), list.entries.end(), entry.order,
                               [](std::uint64_t order, const HookEntry& e) { return order < e.order; });
    auto index = static_cast<std::size_t>(at - list.entries.begin());
    list.entries.insert(at, entry);
    // An insertion before a walk's next index shifts the entries it has yet to visit. Example:
    // orders 1, 4, 7 with next at 2; order 3 goes in at index 1, so next becomes 3 and still
    // points at 7. Without this, 4 would run twice.
    for (std::size_t* next : list.walks) {
      if (index < *next) ++*next;
    }
  }
}

void Scene::Unlist(Component& component, Component::Hook hook) {
  const std::uint8_t bit = Component::Bit(hook);
  if (!(component.hooksListed & bit)) return;
  component.hooksListed &= static_cast<std::uint8_t>(~bit);
  HookList& list = hookLists[static_cast<std::size_t>(hook)];
  for (auto it = list.joining.rbegin(); it != list.joining.rend(); ++it) {
    if (it->component == &component) {
      // The base of a reverse iterator lies one past its element, so the iterator is advanced
      // first to erase the element it refers to.
      list.joining.erase(std::next(it).base());
      return;
    }
  }
  auto at = std::lower_bound(list.entries.begin(), list.entries.end(), component.order,
                             [](const HookEntry& e, std::uint64_t order) { return e.order < order; });
  if (at != list.entries.end() && at->component == &component) {
    // A hole instead of an erase keeps the indices held by walks in progress correct.
    at->component = nullptr;
    ++list.holes;
  }
}

void Scene::UnlistHooks(Component& component) {
  for (int h = 0; h < Component::HookCount; ++h) Unlist(component, static_cast<Component::Hook>(h));
}

void Scene::Settle(HookList& list) {
  // A nested walk of the same hook must not rebuild the list, because the outer walk holds an
  // index into it.
  if (!list.walks.empty() || (list.joining.empty() && list.holes == 0)) return;
  auto byOrder = [](const HookEntry& a, const HookEntry& b) { return a.order < b.order; };
  // Joiners come in the order they were enabled. Example: entries 1, hole, 5 with joiners 4, 2
  // become 1, 5, 2, 4 and then merge to 1, 2, 4, 5.
  std::sort(list.joining.begin(), list.joining.end(), byOrder);
  std::vector<HookEntry> merged;
  merged.reserve(list.entries.size() - list.holes + list.joining.size());
  auto present = [](const HookEntry& e) { return e.component != nullptr; };
  std::copy_if(list.entries.begin(), list.entries.end(), std::back_inserter(merged), present);
  if (!list.joining.empty()) {
    auto middle = static_cast<std::ptrdiff_t>(merged.size());
    merged.insert(merged.end(), list.joining.begin(), list.joining.end());
    std::inplace_merge(merged.begin(), merged.begin() + middle, merged.end(), byOrder);
  }
  list.entries = std::move(merged);
  list.joining.clear();
  list.holes = 0;
}

void Scene::BeginLoad() { loading = true; }

// The base class is initialized first, so the message reads the path before it is moved into
// objectPath. missingType stays empty for other causes.
InjectionError::InjectionError(std::string path, const Component& component, const std::exception& cause)
    : std::runtime_error(path + ": " + cause.what()), objectPath(std::move(path)), componentType(&typeid(component)) {
  if (const auto* unbound = dynamic_cast<const NothingBound*>(&cause)) missingType = unbound->type.name();
}

void Scene::FinishLoad(Container& withContainer, bool injectionsMustResolve) {
  container = &withContainer;
  std::vector<Component*> loaded;
  for (Component* c : components) {
    if (c && !c->created) loaded.push_back(c);
  }
  // All installers run before the first injection, so an injection can use a binding from a
  // component later in the list.
  for (Component* c : loaded) {
    if (auto* installer = dynamic_cast<Installer*>(c)) {
      Guarded("InstallBindings", [&] { installer->InstallBindings(withContainer); });
    }
  }
  for (Component* c : loaded) {
    if (!injectionsMustResolve) {
      Guarded("Inject", [&] { c->Inject(withContainer); });
      continue;
    }
    try {
      c->Inject(withContainer);
    } catch (const std::exception& error) {
      loading = false;
      throw InjectionError(c->owner->Path(), *c, error);
    }
  }
  // Cleared before the hooks run, so a component they add takes the direct path in Attach instead
  // of waiting for a load step.
  loading = false;
  // Creation finishes for all active components before any is enabled. Those on inactive objects
  // are left for SetActive.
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
    // A start hook may enable further components; they land in the emptied list and the outer loop
    // runs them before returning.
    batch.swap(pendingStarts);
    for (Component* c : batch) {
      // Cleared even when the component is skipped below, so one that was disabled meanwhile is
      // queued again by its next Enable.
      c->pendingStart = false;
      if (c->destroyed || c->started || !c->enableCalled) continue;
      c->started = true;
      Guarded("OnStart", [&] { c->OnStart(); });
    }
  }
}

// Visits the running components that have `hook`: those registered before the walk began (one
// added during it waits for the next), started, not destroyed; with `skipEnabledThisStep`, also not
// enabled during the walk.
template <class Call>
void Scene::Walk(Component::Hook hook, bool skipEnabledThisStep, Call call) {
  HookList& list = hookLists[static_cast<std::size_t>(hook)];
  Settle(list);
  const std::uint64_t serialAtStart = enableSerial;
  const std::uint64_t lastOrder = registrationSerial;
  const std::uint8_t bit = Component::Bit(hook);
  std::size_t next = 0;
  list.walks.push_back(&next);
  while (next < list.entries.size()) {
    // Copied, because a joiner inserted during the call can reallocate the entries.
    const HookEntry entry = list.entries[next++];
    // Entries are sorted by order, so everything after the first newcomer is new too.
    if (entry.order > lastOrder) break;
    Component* c = entry.component;
    if (!c || !c->enableCalled || !c->started || c->destroyed) continue;
    // If the serial was 10 at the start, a component enabled during the walk has at least 11.
    if (skipEnabledThisStep && c->enableSerial > serialAtStart) continue;
    call(*c);
    // Checked after the call, since the call may be what sets the bit; later walks then no longer
    // visit the component.
    if (c->hooksLacking & bit) Unlist(*c, hook);
  }
  list.walks.pop_back();
}

void Scene::RunUpdates() {
  Walk(Component::Hook::Update, true, [](Component& c) { Guarded("OnUpdate", [&] { c.OnUpdate(); }); });
}

void Scene::RunFixedUpdates() {
  Walk(Component::Hook::FixedUpdate, false, [](Component& c) { Guarded("OnFixedUpdate", [&] { c.OnFixedUpdate(); }); });
}

void Scene::RunLateUpdates() {
  Walk(Component::Hook::LateUpdate, false, [](Component& c) { Guarded("OnLateUpdate", [&] { c.OnLateUpdate(); }); });
}

void Scene::RunOverlay(OverlayUi& ui) {
  Walk(Component::Hook::Overlay, false, [&ui](Component& c) { Guarded("OnOverlay", [&] { c.OnOverlay(ui); }); });
}

void Scene::DestroyComponentNow(Component& component) {
  Disable(component);
  UnlistHooks(component);
  if (loop) loop->Routines().StopOwnedBy(&component);
  if (component.created) Guarded("OnDestroy", [&] { component.OnDestroy(); });
  component.destroyed = true;
  // The index keeps teardown linear in the number of components.
  if (component.sceneIndex < components.size() && components[component.sceneIndex] == &component) {
    components[component.sceneIndex] = nullptr;
    ++nullCount;
  }
  // While clearing, the search is skipped because Clear empties the whole list at the end.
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
  // This erase frees the object and its subtree, so it comes after all their hooks; the reference
  // is dead afterwards.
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
      // Read up front because the erase below frees the component.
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
    // DestroyComponentNow finds a slot by this index. Example: A, null, C compacts to A, C, and C
    // moves from 2 to 1; with the old index its slot would not be nulled.
    for (std::size_t i = 0; i < components.size(); ++i) components[i]->sceneIndex = i;
    nullCount = 0;
  }
}

void Scene::Clear() {
  if (!root) return;
  clearing = true;
  // A copy, because DestroyNow erases from the root's children. The root object itself stays, so
  // the scene remains usable after a clear.
  std::vector<SceneObject*> top;
  for (auto& child : root->children) top.push_back(child.get());
  for (SceneObject* o : top) DestroyNow(*o);
  for (std::size_t i = 0; i < root->components.size(); ++i) DestroyComponentNow(*root->components[i]);
  root->components.clear();
  components.clear();
  for (HookList& list : hookLists) {
    list.entries.clear();
    list.joining.clear();
    list.holes = 0;
  }
  pendingStarts.clear();
  destroyQueue.clear();
  componentDestroyQueue.clear();
  nullCount = 0;
  clearing = false;
}

}  // namespace engine
