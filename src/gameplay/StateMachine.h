#pragma once
// A small finite-state machine with predicate-driven transitions, ticked from outside once per
// frame and once per fixed step. Outgoing transitions belong to a state's class, not to one state
// object: two states of the same class share them. Any-transitions fire from whatever is current
// and are checked first.
#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace app {

class IState {
 public:
  virtual ~IState() = default;
  virtual void Tick() = 0;
  virtual void FixedTick() = 0;
  virtual void OnEnter() = 0;
  virtual void OnExit() = 0;
};

class Transition {
 public:
  Transition(IState& to, std::function<bool()> condition) : to(&to), condition(std::move(condition)) {}
  const std::function<bool()>& Condition() const { return condition; }
  IState& To() const { return *to; }

 private:
  IState* to;
  std::function<bool()> condition;
};

class StateMachine {
 public:
  static const std::vector<Transition> EmptyTransitions;

  void Tick();
  void FixedTick();
  // Entering the current state again does nothing.
  void SetState(IState& state);
  void AddTransition(IState& from, IState& to, std::function<bool()> predicate);
  void AddAnyTransition(IState& state, std::function<bool()> predicate);

  IState* CurrentState() const { return _currentState; }

 private:
  void FollowTransition();
  // Target of the first transition whose condition holds: any-transitions first, then those of the
  // current state's class; null when none holds.
  IState* GetTransition() const;

  IState* _currentState = nullptr;
  std::unordered_map<std::type_index, std::vector<Transition>> _transitions;
  // Points into `_transitions` (whose lists never move) or at EmptyTransitions.
  const std::vector<Transition>* _currentTransitions = &EmptyTransitions;
  std::vector<Transition> _anyTransitions;
};

}  // namespace app
