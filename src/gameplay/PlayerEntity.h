#pragma once
// An example entity that owns one state machine with two example states. As shipped it sets no
// state and adds no transitions, so no state runs until the scene's own code sets one.
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "gameplay/StateMachine.h"

namespace app {

class PlayerEntity;

// The example states only write their hooks to the log, each under its own name.
class ExampleState : public IState {
 public:
  StateMachine& _stateMachine;
  PlayerEntity& _playerEntity;

  void Tick() override;
  void FixedTick() override;
  void OnEnter() override;
  void OnExit() override;

 protected:
  ExampleState(std::string_view name, StateMachine& stateMachine, PlayerEntity& playerEntity)
      : _stateMachine(stateMachine), _playerEntity(playerEntity), name(name) {}

 private:
  std::string_view name;
};

class IdleState final : public ExampleState {
 public:
  IdleState(StateMachine& stateMachine, PlayerEntity& playerEntity)
      : ExampleState("Idle", stateMachine, playerEntity) {}
};

class WalkState final : public ExampleState {
 public:
  WalkState(StateMachine& stateMachine, PlayerEntity& playerEntity)
      : ExampleState("Walk", stateMachine, playerEntity) {}
};

class PlayerEntity : public engine::Component {
 public:
  // Null until the component has been created.
  StateMachine* stateMachine() const { return _stateMachine.get(); }
  IdleState* idleState() const { return _idleState.get(); }
  WalkState* walkState() const { return _walkState.get(); }

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;

 private:
  std::unique_ptr<StateMachine> _stateMachine;
  std::unique_ptr<IdleState> _idleState;
  std::unique_ptr<WalkState> _walkState;
};

}  // namespace app
