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

 // The per-frame hooks; the scene keeps one list of components per hook.
  enum class Hook : std::uint8_t { Update, FixedUpdate, LateUpdate, Overlay };
  static constexpr int HookCount = 4;

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // The default frame hooks tell the scene that this component has no such hook, so that frames
  // stop calling it; an override must not call them.
  virtual void OnUpdate() { Lacks(Hook::Update); }
  virtual void OnFixedUpdate() { Lacks(Hook::FixedUpdate); }
  virtual void OnLateUpdate() { Lacks(Hook::LateUpdate); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnOverlay(OverlayUi&) { Lacks(Hook::Overlay); }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class MainLoop;

  static constexpr std::uint8_t Bit(Hook hook) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(hook)); }
  void Lacks(Hook hook) { hooksLacking |= Bit(hook); }

  SceneObject* owner = nullptr;
  std::string typeName;
  std::uint64_t enableSerial = 0;
  // Registration order in the scene: the order in which every frame hook visits components.
  std::uint64_t order = 0;
  std::size_t sceneIndex = 0;
  std::uint8_t hooksLacking = 0;
  std::uint8_t hooksListed = 0;
  bool enabled = true;
  bool created = false;
  bool enableCalled = false;
  bool started = false;
  bool destroyed = false;
  bool pendingStart = false;
};

}  // namespace engine

#include "engine/SceneObject.h"
