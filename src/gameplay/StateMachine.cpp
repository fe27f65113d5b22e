#include "gameplay/StateMachine.h"

namespace app {
namespace {

// Walks by index and asks a copy of each condition: a condition may add transitions while the list
// is being checked, and the list may then move (with the condition that is running) elsewhere.
IState* FirstThatHolds(const std::vector<Transition>& transitions) {
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const std::function<bool()> condition = transitions[i].Condition();
    if (condition && condition()) return &transitions[i].To();
  }
  return nullptr;
}

}  // namespace

const std::vector<Transition> StateMachine::EmptyTransitions;

void StateMachine::Tick() {
  FollowTransition();
  if (_currentState) _currentState->Tick();
}

void StateMachine::FixedTick() {
  FollowTransition();
  if (_currentState) _currentState->FixedTick();
}

void StateMachine::FollowTransition() {
  if (IState* next = GetTransition()) SetState(*next);
}

void StateMachine::SetState(IState& state) {
  if (&state == _currentState) return;
  if (_currentState) _currentState->OnExit();
  _currentState = &state;
  auto found = _transitions.find(typeid(state));
  _currentTransitions = found != _transitions.end() ? &found->second : &EmptyTransitions;
  state.OnEnter();
}

void StateMachine::AddTransition(IState& from, IState& to, std::function<bool()> predicate) {
  std::vector<Transition>& outgoing = _transitions[typeid(from)];
  outgoing.emplace_back(to, std::move(predicate));
  // The current state's class may have had no list when it was entered; it has one now.
  if (_currentState && typeid(*_currentState) == typeid(from)) _currentTransitions = &outgoing;
}

void StateMachine::AddAnyTransition(IState& state, std::function<bool()> predicate) {
  _anyTransitions.emplace_back(state, std::move(predicate));
}

IState* StateMachine::GetTransition() const {
  if (IState* any = FirstThatHolds(_anyTransitions)) return any;
  return FirstThatHolds(*_currentTransitions);
}

}  // namespace app
