/*
 * Drives a state machine with probe states that write every hook call into a journal, then
 * compares the whole journal, so a missing, extra or misplaced call fails the row. Machine holds
 * the journal, the probes and the machine under test; conditions can write to the same journal,
 * which shows the order in which they were asked as well. The last test runs the player component
 * in a real main loop and reads the hooks back from the log instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "gameplay/PlayerEntity.h"
#include "gameplay/StateMachine.h"

namespace {

using app::StateMachine;
using Journal = std::vector<std::string>;

// Writes each hook into the journal under its own name.
class Probe : public app::IState {
 public:
  Probe(std::string name, Journal& journal) : name(std::move(name)), journal(&journal) {}
  void Tick() override { Note("tick"); }
  void FixedTick() override { Note("fixed"); }
  void OnEnter() override { Note("enter"); }
  void OnExit() override { Note("exit"); }

 private:
  void Note(const char* hook) { journal->push_back(name + "." + hook); }
  std::string name;
  Journal* journal;
};
// Transitions belong to classes, so the probes come in three.
class StateA : public Probe {
  using Probe::Probe;
};
class StateB : public Probe {
  using Probe::Probe;
};
class StateC : public Probe {
  using Probe::Probe;
};

// Must stay where it was built: the probes keep a pointer to `journal`, and the functions made by
// Condition capture `this`.
struct Machine {
  Journal journal;
  StateMachine machine;
  StateA a1{"a1", journal};
  StateA a2{"a2", journal};
  StateB b{"b", journal};
  StateC c{"c", journal};
  bool flag = false;

  // A condition that notes that it was asked.
  std::function<bool()> Condition(std::string name, bool result) {
    return [this, name, result] {
      journal.push_back("?" + name);
      return result;
    };
  }
};

TEST(StateMachine, Scenarios) {
  struct Case {
    const char* name;
    // A plain function pointer, so the row lambdas can't capture anything and must reach all their
    // state through the Machine they are given.
    void (*drive)(Machine&);
    Journal expected;
  };
  const Case cases[] = {
      {"no state and no transitions: nothing happens",
       [](Machine& m) {
         m.machine.Tick();
         m.machine.FixedTick();
       },
       {}},
      {"set state enters; the ticks reach it",
       [](Machine& m) {
         m.machine.SetState(m.a1);
         m.machine.Tick();
         m.machine.FixedTick();
       },
       {"a1.enter", "a1.tick", "a1.fixed"}},
      {"setting the current state again does nothing",
       [](Machine& m) {
         m.machine.SetState(m.a1);
         m.machine.SetState(m.a1);
       },
       {"a1.enter"}},
      {"an any-transition to the current state: no exit, no re-entry",
       [](Machine& m) {
         m.machine.SetState(m.a1);
         // The condition is true on each tick, so without the check for the current state a1 would
         // leave and enter itself every time instead of just ticking.
         m.machine.AddAnyTransition(m.a1, [] { return true; });
         m.machine.Tick();
       },
       {"a1.enter", "a1.tick"}},
      {"any-transitions come first, in order, and the first true one wins",
       [](Machine& m) {
         m.machine.AddTransition(m.a1, m.b, m.Condition("out", true));
         // "out" was added earlier, yet any1 and any2 are asked before it. any2 is true, so
         // neither any3 nor "out" appears in the journal, and c is entered and ticked in the same
         // call.
         m.machine.AddAnyTransition(m.b, m.Condition("any1", false));
         m.machine.AddAnyTransition(m.c, m.Condition("any2", true));
         m.machine.AddAnyTransition(m.b, m.Condition("any3", true));
         m.machine.SetState(m.a1);
         m.machine.Tick();
       },
       {"a1.enter", "?any1", "?any2", "a1.exit", "c.enter", "c.tick"}},
      {"outgoing transitions are checked in order",
       [](Machine& m) {
         m.machine.AddTransition(m.a1, m.b, m.Condition("toB", false));
         m.machine.AddTransition(m.a1, m.c, m.Condition("toC", true));
         m.machine.SetState(m.a1);
         m.machine.Tick();
       },
       {"a1.enter", "?toB", "?toC", "a1.exit", "c.enter", "c.tick"}},
      {"states of one class share their outgoing transitions",
       [](Machine& m) {
         m.machine.AddTransition(m.a1, m.b, [] { return true; });
         // The transition was added through a1, but a2 is the state that is entered; it leaves for
         // b because both are StateA.
         m.machine.SetState(m.a2);
         m.machine.Tick();
       },
       {"a2.enter", "a2.exit", "b.enter", "b.tick"}},
      {"a class without outgoing transitions is left only by an any-transition",
       [](Machine& m) {
         m.machine.AddTransition(m.a1, m.c, [] { return true; });
         // While b is current the transition of StateA must be ignored although its condition is
         // true. The first tick finds `flag` false and stays in b, the second finds it true and
         // moves to c.
         m.machine.AddAnyTransition(m.c, [&m] { return m.flag; });
         m.machine.SetState(m.b);
         m.machine.Tick();
         m.flag = true;
         m.machine.Tick();
       },
       {"b.enter", "b.tick", "b.exit", "c.enter", "c.tick"}},
      {"transitions added for the current state's class after entering it take effect",
       [](Machine& m) {
         m.machine.SetState(m.a1);
         // StateA had no outgoing transitions when a1 was entered, so a machine that fixed its
         // list at that moment would miss this one.
         m.machine.AddTransition(m.a2, m.b, [] { return true; });
         m.machine.Tick();
       },
       {"a1.enter", "a1.exit", "b.enter", "b.tick"}},
      {"a condition may add transitions to the list being checked",
       [](Machine& m) {
         m.machine.AddTransition(m.a1, m.b, [&m] {
           // Enough to make the list move while this condition runs.
           for (int i = 0; i < 16; ++i) m.machine.AddTransition(m.a1, m.b, [] { return false; });
           m.journal.push_back("?grow");
           return false;
         });
         // Comes after the growing condition in the list; "?toC" in the journal shows that the
         // check carries on correctly once the list has moved. Both results are false, so a1
         // ticks.
         m.machine.AddTransition(m.a1, m.c, m.Condition("toC", false));
         m.machine.SetState(m.a1);
         m.machine.Tick();
       },
       {"a1.enter", "?grow", "?toC", "a1.tick"}},
      {"a change found in a fixed tick exits, enters and fixed-ticks the new state in one call",
       [](Machine& m) {
         m.machine.AddTransition(m.a1, m.b, [] { return true; });
         m.machine.SetState(m.a1);
         // There is no "a1.fixed" in the journal, because transitions are checked before the
         // current state gets its fixed tick.
         m.machine.FixedTick();
       },
       {"a1.enter", "a1.exit", "b.enter", "b.fixed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    c.drive(m);
    EXPECT_EQ(m.journal, c.expected);
  }
}

// Keeps just the lines of the two states, in order, so that other messages in the log can't upset
// the checks by position.
std::vector<std::string> StateLines(const engine::LogCapture& log) {
  std::vector<std::string> lines;
  for (const engine::LogLine& line : log.Lines()) {
    if (line.text.starts_with("Idle ") || line.text.starts_with("Walk ")) lines.push_back(line.text);
  }
  return lines;
}

TEST(PlayerEntity, InertUntilGivenAStateThenLogsItsHooks) {
  engine::LogCapture log;
  engine::MainLoop loop;
  auto& player = loop.GetScene().Root().CreateChild("player").AddComponent<app::PlayerEntity>();
  ASSERT_NE(player.stateMachine(), nullptr);
  EXPECT_EQ(&player.idleState()->_stateMachine, player.stateMachine());
  EXPECT_EQ(&player.walkState()->_playerEntity, &player);
  // Time passes without a state set, which must leave no state lines at all.
  loop.RunFor(0.1);
  EXPECT_TRUE(StateLines(log).empty());

  player.stateMachine()->SetState(*player.idleState());
  loop.RunFor(0.02);  // a frame and a fixed step
  std::vector<std::string> lines = StateLines(log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Idle OnEnter");
  EXPECT_TRUE(log.Contains("Idle Tick"));
  EXPECT_TRUE(log.Contains("Idle Physics Tick"));

  bool walk = false;
  // The condition reads the local `walk` by reference, so the loop must not tick once that
  // variable is gone.
  player.stateMachine()->AddTransition(*player.idleState(), *player.walkState(), [&walk] { return walk; });
  walk = true;
  // Drops the Idle lines logged so far, so that index 0 is the first hook of the change.
  log.Clear();
  loop.Tick();
  lines = StateLines(log);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Idle OnExit");
  EXPECT_EQ(lines[1], "Walk OnEnter");
  // Looks at the last line rather than at index 2, since a fixed step in the same frame may log a
  // line of its own before the tick.
  EXPECT_EQ(lines.back(), "Walk Tick");
}

}  // namespace
