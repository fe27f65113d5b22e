#pragma once
// A component: behaviour attached to one scene object, with lifecycle hooks that the scene and the
// main loop call (see SceneObject.h for the lifecycle rules).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Reflection.h"
#include "engine/Routine.h"

namespace engine {

class Container;
class MainLoop;
class OverlayUi;
class Scene;
class SceneObject;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  SceneObject& Object() const { return *owner; }
  Scene& GetScene() const;
  MainLoop& Loop() const;

  bool Enabled() const { return enabled; }
  void SetEnabled(bool value);
  // Enabled on an object that is active in the hierarchy, and its enable hook has run.
  bool IsActiveAndEnabled() const { return enableCalled; }
  bool Started() const { return started; }
  bool Created() const { return created; }

  // Starts a routine owned by this component: its first step runs at once; it stops when the
  // object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopAllRoutines();

  // The registered type name (layout data, tree dump); set by the registry or the loader.
  const std::string& TypeName() const { return typeName; }
  void SetTypeName(std::string name) { typeName = std::move(name); }

  // Fields that layout data may set.
  virtual void VisitFields(FieldVisitor&) {}
  // Receives injected instances; called for every component before any creation step.
  virtual void Inject(const Container&) {}
  // Methods that layout-wired listeners may call by name; returns false for an unknown name.
  virtual bool InvokeMethod(std::string_view) { return false; }

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnOverlay(OverlayUi&) {}

 private:
  friend class SceneObject;
  friend class Scene;
  friend class MainLoop;

  SceneObject* owner = nullptr;
  std::string typeName;
  std::uint64_t enableSerial = 0;
  std::size_t sceneIndex = 0;
  bool enabled = true;
  bool created = false;
  bool enableCalled = false;
  bool started = false;
  bool destroyed = false;
  bool pendingStart = false;
};

}  // namespace engine

#include "engine/SceneObject.h"
