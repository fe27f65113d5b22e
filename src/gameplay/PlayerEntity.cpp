/*
 * Builds a state machine with two logging states and forwards the frame and fixed-step hooks to
 * it. Both hooks use the machine unchecked, so creation must come first.
 */
#include "gameplay/PlayerEntity.h"

#include <string>

#include "engine/Log.h"

namespace app {
namespace {

void Write(std::string_view name, std::string_view hook) {
  engine::Log::Info(std::string(name) + " " + std::string(hook));
}

}  // namespace

void ExampleState::Tick() { Write(name, "Tick"); }
void ExampleState::FixedTick() { Write(name, "Physics Tick"); }
void ExampleState::OnEnter() { Write(name, "OnEnter"); }
void ExampleState::OnExit() { Write(name, "OnExit"); }

void PlayerEntity::OnCreate() {
  // Comes before the states because each is handed a reference to the machine.
  _stateMachine = std::make_unique<StateMachine>();
  _idleState = std::make_unique<IdleState>(*_stateMachine, *this);
  _walkState = std::make_unique<WalkState>(*_stateMachine, *this);
}

void PlayerEntity::OnUpdate() { _stateMachine->Tick(); }

void PlayerEntity::OnFixedUpdate() { _stateMachine->FixedTick(); }

}  // namespace app
