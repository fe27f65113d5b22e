#pragma once
// The scene: one tree of objects under a root, the flat list of live components, and for each frame
// hook the list of enabled components that have it, which is all a frame walks.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Audio.h"
#include "engine/SceneObject.h"

namespace engine {

class Container;
class MainLoop;

// A component that tells the container which instances exist; runs before any injection.
class Installer {
 public:
  virtual ~Installer() = default;
  virtual void InstallBindings(Container& container) = 0;
};

// A component of a loading scene whose injection failed: which object, which component, why.
class InjectionError : public std::runtime_error {
 public:
  InjectionError(std::string objectPath, const Component& component, const std::exception& cause);
  std::string objectPath;
  const std::type_info* componentType;
  // The mangled name of the type nothing binds, when that was the cause.
  std::string missingType;
};

class Scene {
 public:
  explicit Scene(MainLoop* loop = nullptr);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  SceneObject& Root() { return *root; }
  const SceneObject& Root() const { return *root; }
  MainLoop* Loop() const { return loop; }
  // Object by path from the root ("Canvas/MenuPanel").
  SceneObject* Find(std::string_view path) const { return root->Find(path); }

  // While loading, added components wait; FinishLoad runs installers, injects every component and
  // then creation and enable steps for the active ones, in layout order. With
  // `injectionsMustResolve`, a component whose injection fails stops the load (InjectionError)
  // before any creation step runs; else the failure is logged and the load goes on.
  void BeginLoad();
  void FinishLoad(Container& container, bool injectionsMustResolve = false);
  bool Loading() const { return loading; }
  Container* GetContainer() const { return container; }

  // Every live component, in creation order (entries of destroyed ones are null until compacted).
  const std::vector<Component*>& AllComponents() const { return components; }
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> found;
    for (Component* c : components) {
      if (c && !c->destroyed) {
        if (auto* typed = dynamic_cast<T*>(c)) found.push_back(typed);
      }
    }
    return found;
  }

  // The sound sources that are enabled, for the host's mixer.
  AudioSystem& Audio() { return audio; }

  // Main-loop steps.
  void RunStarts();
  void RunUpdates();
  void RunFixedUpdates();
  void RunLateUpdates();
  void RunOverlay(OverlayUi& ui);
  void RunDestructions();

  // Destroys everything now (OnDisable/OnDestroy), as at the end of a run.
  void Clear();

 private:
  friend class SceneObject;
  friend class Component;

  void Register(Component& component);
  void Create(Component& component);
  void Enable(Component& component);
  void Disable(Component& component);
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  // Enabled components with one frame hook, in registration order. Joining and leaving outside a
  // walk is batched (joiners are merged, leavers leave a hole) so that showing or hiding a whole
  // screen costs one pass; during a walk a joiner is put in its place at once.
  struct HookEntry {
    std::uint64_t order;
    Component* component;
  };
  struct HookList {
    std::vector<HookEntry> entries;
    std::vector<HookEntry> joining;
    std::vector<std::size_t*> walks;  // the next index of each walk in progress
    std::size_t holes = 0;
  };
  void ListHooks(Component& component);
  void UnlistHooks(Component& component);
  void Unlist(Component& component, Component::Hook hook);
  void Settle(HookList& list);
  template <class Call>
  void Walk(Component::Hook hook, bool skipEnabledThisStep, Call call);

  MainLoop* loop;
  std::unique_ptr<SceneObject> root;
  std::vector<Component*> components;
  std::vector<Component*> pendingStarts;
  std::vector<SceneObject*> destroyQueue;
  std::vector<Component*> componentDestroyQueue;
  Container* container = nullptr;
  std::array<HookList, Component::HookCount> hookLists;
  AudioSystem audio;
  std::uint64_t enableSerial = 0;
  std::uint64_t registrationSerial = 0;
  std::size_t nullCount = 0;
  bool loading = false;
  bool clearing = false;
};

}  // namespace engine
