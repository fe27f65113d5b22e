/*
 * Connects a component to the scene and main loop reached through its owning object, falling back
 * to the current loop when the scene has none.
 */
#include "engine/Component.h"

#include "engine/MainLoop.h"
#include "engine/Scene.h"

namespace engine {

Scene& Component::GetScene() const { return owner->GetScene(); }

MainLoop& Component::Loop() const {
  if (MainLoop* loop = owner->GetScene().Loop()) return *loop;
  return MainLoop::Current();
}

void Component::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  // Only the flag changes while the component is not yet created, already destroyed or on an
  // inactive object; otherwise the scene acts at once.
  if (!created || destroyed || !owner->ActiveInHierarchy()) return;
  if (value) {
    owner->GetScene().Enable(*this);
  } else {
    owner->GetScene().Disable(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) { return Loop().Routines().Start(std::move(routine), this); }

void Component::StopAllRoutines() { Loop().Routines().StopOwnedBy(this); }

}  // namespace engine
