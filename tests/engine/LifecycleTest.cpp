/*
 * Checks the order in which the engine calls component hooks by having components write into a
 * shared journal and comparing it with a literal list. The parameterized cases each pair a
 * scenario function with its expected entries: the fixture points the journal at a local log, runs
 * the scenario on a fresh MainLoop and compares the start of the log. Scenarios add markers such
 * as "--frame" to show which tick or call an entry belongs to. The standalone tests after them
 * cover input, destruction, the steps within one frame, exceptions and lookups, and set the
 * journal themselves where they need it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Container.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"

namespace {

using engine::MainLoop;
using engine::SceneObject;

// Null means that hooks record nothing. The scenario functions write their markers without a null
// check, so they need it set, and the vector must outlive every hook that may still write to it.
std::vector<std::string>* journal = nullptr;

// Writes every hook it receives into the journal.
class Recorder : public engine::Component {
 public:
  explicit Recorder(std::string tag = "r") : tag(std::move(tag)) {}
  std::string tag;

 protected:
  void Note(const char* hook) {
    if (journal) journal->push_back(tag + "." + hook);
  }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
};

struct LifecycleCase {
  const char* name;
  // Builds and drives the scene; returns nothing, the journal holds the outcome.
  void (*drive)(MainLoop& loop);
  std::vector<std::string> expected;
};

// Create and enable have run by the time FinishLoad returns, ahead of the first marker. Start
// waits for the first tick and runs once, so the second frame holds only an update.
void ActiveAtLoad(MainLoop& loop) {
  auto& scene = loop.GetScene();
  scene.BeginLoad();
  scene.Root().CreateChild("a").AddComponent<Recorder>("a");
  engine::Container container;
  scene.FinishLoad(container);
  journal->push_back("--frame");
  loop.Tick();
  journal->push_back("--frame");
  loop.Tick();
}

// An object that loads inactive gets no hook at all, not even create. SetActive(true) then runs
// create and enable on the spot, while start and update wait for the tick.
void InactiveAtLoadActivatedLater(MainLoop& loop) {
  auto& scene = loop.GetScene();
  scene.BeginLoad();
  SceneObject& object = scene.Root().CreateChild("b", false);
  object.AddComponent<Recorder>("b");
  engine::Container container;
  scene.FinishLoad(container);
  journal->push_back("--frame");
  loop.Tick();
  journal->push_back("--activate");
  object.SetActive(true);
  journal->push_back("--frame");
  loop.Tick();
}

// Switching the parent off reaches the child as well, parent first. The tick while both are off
// adds nothing to the journal, and coming back runs enable but neither create nor start a second
// time.
void DeactivateReactivate(MainLoop& loop) {
  SceneObject& parent = loop.GetScene().Root().CreateChild("p");
  parent.AddComponent<Recorder>("p");
  parent.CreateChild("c").AddComponent<Recorder>("c");
  loop.Tick();
  journal->push_back("--off");
  parent.SetActive(false);
  loop.Tick();
  journal->push_back("--on");
  parent.SetActive(true);
  journal->push_back("--frame");
  loop.Tick();
}

// Destroy only marks the object. Find still returns it, and it gets one more update in the next
// tick before disable and destroy run at the end of that frame. The lookups are written as 1 for
// true.
void DestroyDeferred(MainLoop& loop) {
  SceneObject& object = loop.GetScene().Root().CreateChild("d");
  object.AddComponent<Recorder>("d");
  loop.Tick();
  journal->push_back("--destroy");
  object.Destroy();
  journal->push_back("--still-there:" + std::to_string(loop.GetScene().Find("d") != nullptr));
  journal->push_back("--frame");
  loop.Tick();
  journal->push_back("--gone:" + std::to_string(loop.GetScene().Find("d") == nullptr));
}

// Disabled before its first frame, the component has had create and enable but no start. Start is
// held back until the first tick that finds it enabled, not dropped.
void DisabledComponentSkipsUpdates(MainLoop& loop) {
  SceneObject& object = loop.GetScene().Root().CreateChild("e");
  auto& recorder = object.AddComponent<Recorder>("e");
  recorder.SetEnabled(false);
  journal->push_back("--frame");
  loop.Tick();
  recorder.SetEnabled(true);
  journal->push_back("--frame");
  loop.Tick();
}

class LifecycleTest : public testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTest, HooksRunInOrder) {
  std::vector<std::string> log;
  journal = &log;
  {
    // The loop dies in this inner scope while the journal still points at the log, so the teardown
    // hooks have somewhere valid to write.
    MainLoop loop;
    GetParam().drive(loop);
  }
  journal = nullptr;
  // Teardown disables and destroys whatever is left.
  std::vector<std::string> withoutTeardown(log.begin(),
                                           log.begin() + static_cast<long>(std::min(log.size(), GetParam().expected.size())));
  // Only as many entries as expected are compared: ActiveAtLoad lists 7, so what teardown appends
  // from the 8th on is cut off. The std::min keeps the range inside a log that came out too short,
  // which then fails on its size.
  EXPECT_EQ(withoutTeardown, GetParam().expected);
}

// The lambda at the end makes the case name part of the test name, so names must be unique within
// the suite and valid in a gtest name, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, LifecycleTest,
    testing::Values(
        LifecycleCase{"ActiveAtLoad", ActiveAtLoad,
                      {"a.create", "a.enable", "--frame", "a.start", "a.update", "--frame", "a.update"}},
        LifecycleCase{"InactiveAtLoad", InactiveAtLoadActivatedLater,
                      {"--frame", "--activate", "b.create", "b.enable", "--frame", "b.start", "b.update"}},
        LifecycleCase{"DeactivateReactivate", DeactivateReactivate,
                      {"p.create", "p.enable", "c.create", "c.enable", "p.start", "c.start", "p.update", "c.update",
                       "--off", "p.disable", "c.disable", "--on", "p.enable", "c.enable", "--frame", "p.update",
                       "c.update"}},
        LifecycleCase{"Destroy", DestroyDeferred,
                      {"d.create", "d.enable", "d.start", "d.update", "--destroy", "--still-there:1", "--frame",
                       "d.update", "d.disable", "d.destroy", "--gone:1"}},
        LifecycleCase{"DisabledComponent", DisabledComponentSkipsUpdates,
                      {"e.create", "e.enable", "e.disable", "--frame", "e.enable", "--frame", "e.start", "e.update"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The frame walks keep one list per hook; these cases pin what the lists must keep: scene order,
// a component enabled during the update step waits for the next frame, disabling and destroying
// take effect as they always did.
class Stepper : public Recorder {
 public:
  using Recorder::Recorder;
  std::function<void()> act;  // runs once, in the next update

 protected:
  void OnUpdate() override {
    Recorder::OnUpdate();
    // The exchange empties act before the call, so the action runs once and may even set a new one
    // for the next update.
    if (act) std::exchange(act, nullptr)();
  }
  void OnLateUpdate() override { Note("late"); }
};

// Has a late step and nothing else.
class LateOnly : public engine::Component {
 protected:
  void OnLateUpdate() override {
    if (journal) journal->push_back("l.late");
  }
};

// The marker goes in before the tick, so entries after it belong to that frame or to calls made
// between it and the next marker.
void Frame(MainLoop& loop) {
  journal->push_back("--frame");
  loop.Tick();
}

// The tag serves as both object name and journal prefix, so Find(tag) reaches the same object.
// Call order is scene order, because each object is appended under the root.
Stepper& AddStepper(MainLoop& loop, const std::string& tag) {
  return loop.GetScene().Root().CreateChild(tag).AddComponent<Stepper>(tag);
}

// In the second frame a enables b before b's turn would have come. b.enable is logged at once and
// b still gets its late step, but its update comes only in the third frame.
void EnabledDuringUpdateWaits(MainLoop& loop) {
  auto& a = AddStepper(loop, "a");
  auto& b = AddStepper(loop, "b");
  Frame(loop);
  b.SetEnabled(false);
  a.act = [&b] { b.SetEnabled(true); };
  Frame(loop);
  Frame(loop);
}

// Here the last component enables the first. Although a was re-enabled last, a.late comes before
// b.late in the same frame, and the third frame updates a, b, c as before.
void ReEnabledKeepsItsPlace(MainLoop& loop) {
  auto& a = AddStepper(loop, "a");
  AddStepper(loop, "b");
  auto& c = AddStepper(loop, "c");
  Frame(loop);
  a.SetEnabled(false);
  c.act = [&a] { a.SetEnabled(true); };
  Frame(loop);
  Frame(loop);
}

// q is switched on before p, yet the frame runs p before q: position in the scene decides, not the
// order of activation.
void ReactivatedObjectsKeepSceneOrder(MainLoop& loop) {
  AddStepper(loop, "p");
  AddStepper(loop, "q");
  Frame(loop);
  SceneObject& p = *loop.GetScene().Find("p");
  SceneObject& q = *loop.GetScene().Find("q");
  p.SetActive(false);
  q.SetActive(false);
  q.SetActive(true);
  p.SetActive(true);
  Frame(loop);
}

// b is disabled before its turn and loses both update and late step in that frame. c disables
// itself from within its own update, which therefore still counts, and loses only the late step.
void DisabledDuringUpdate(MainLoop& loop) {
  auto& a = AddStepper(loop, "a");
  auto& b = AddStepper(loop, "b");
  auto& c = AddStepper(loop, "c");
  Frame(loop);
  a.act = [&b] { b.SetEnabled(false); };
  c.act = [&c] { c.SetEnabled(false); };
  Frame(loop);
  Frame(loop);
}

// Destroying a component stops its steps at once: b gets neither update nor late in that frame.
// Its disable and destroy hooks still wait until after a.late.
void ComponentDestroyedDuringUpdate(MainLoop& loop) {
  auto& a = AddStepper(loop, "a");
  auto& b = AddStepper(loop, "b");
  Frame(loop);
  a.act = [&b] { b.Object().DestroyComponent(b); };
  Frame(loop);
  Frame(loop);
}

// Unlike a destroyed component, one whose object is destroyed keeps its update and late step for
// the current frame, and goes after them.
void ObjectDestroyedDuringUpdate(MainLoop& loop) {
  auto& a = AddStepper(loop, "a");
  auto& b = AddStepper(loop, "b");
  Frame(loop);
  a.act = [&b] { b.Object().Destroy(); };
  Frame(loop);
  Frame(loop);
}

// Create and enable of n run inside a's update, before b's. n.start opens the following frame,
// ahead of all updates, and n then steps last because it was added last.
void AddedDuringUpdate(MainLoop& loop) {
  auto& a = AddStepper(loop, "a");
  AddStepper(loop, "b");
  Frame(loop);
  a.act = [&loop] { AddStepper(loop, "n"); };
  Frame(loop);
  Frame(loop);
}

// l is added before a, so l.late precedes a.late. While it is disabled the entry is missing for
// one frame, then returns in the same place.
void OnlyALateStep(MainLoop& loop) {
  auto& late = loop.GetScene().Root().CreateChild("l").AddComponent<LateOnly>();
  AddStepper(loop, "a");
  Frame(loop);
  Frame(loop);
  late.SetEnabled(false);
  Frame(loop);
  late.SetEnabled(true);
  Frame(loop);
}

INSTANTIATE_TEST_SUITE_P(
    HookLists, LifecycleTest,
    testing::Values(
        LifecycleCase{"EnabledDuringUpdateWaitsForTheNextFrame", EnabledDuringUpdateWaits,
                      {"a.create", "a.enable", "b.create", "b.enable", "--frame", "a.start", "b.start", "a.update",
                       "b.update", "a.late", "b.late", "b.disable", "--frame", "a.update", "b.enable", "a.late", "b.late",
                       "--frame", "a.update", "b.update", "a.late", "b.late"}},
        LifecycleCase{"ReEnabledKeepsItsPlace", ReEnabledKeepsItsPlace,
                      {"a.create", "a.enable", "b.create", "b.enable", "c.create", "c.enable", "--frame", "a.start",
                       "b.start", "c.start", "a.update", "b.update", "c.update", "a.late", "b.late", "c.late", "a.disable",
                       "--frame", "b.update", "c.update", "a.enable", "a.late", "b.late", "c.late", "--frame", "a.update",
                       "b.update", "c.update", "a.late", "b.late", "c.late"}},
        LifecycleCase{"ReactivatedObjectsKeepSceneOrder", ReactivatedObjectsKeepSceneOrder,
                      {"p.create", "p.enable", "q.create", "q.enable", "--frame", "p.start", "q.start", "p.update",
                       "q.update", "p.late", "q.late", "p.disable", "q.disable", "q.enable", "p.enable", "--frame",
                       "p.update", "q.update", "p.late", "q.late"}},
        LifecycleCase{"DisabledDuringUpdateSkipsTheRest", DisabledDuringUpdate,
                      {"a.create", "a.enable", "b.create", "b.enable", "c.create", "c.enable", "--frame", "a.start",
                       "b.start", "c.start", "a.update", "b.update", "c.update", "a.late", "b.late", "c.late", "--frame",
                       "a.update", "b.disable", "c.update", "c.disable", "a.late", "--frame", "a.update", "a.late"}},
        LifecycleCase{"ComponentDestroyedDuringUpdateStopsAtOnce", ComponentDestroyedDuringUpdate,
                      {"a.create", "a.enable", "b.create", "b.enable", "--frame", "a.start", "b.start", "a.update",
                       "b.update", "a.late", "b.late", "--frame", "a.update", "a.late", "b.disable", "b.destroy",
                       "--frame", "a.update", "a.late"}},
        LifecycleCase{"ObjectDestroyedDuringUpdateGoesAtTheEndOfTheFrame", ObjectDestroyedDuringUpdate,
                      {"a.create", "a.enable", "b.create", "b.enable", "--frame", "a.start", "b.start", "a.update",
                       "b.update", "a.late", "b.late", "--frame", "a.update", "b.update", "a.late", "b.late", "b.disable",
                       "b.destroy", "--frame", "a.update", "a.late"}},
        LifecycleCase{"AddedDuringUpdateStartsNextFrameInSceneOrder", AddedDuringUpdate,
                      {"a.create", "a.enable", "b.create", "b.enable", "--frame", "a.start", "b.start", "a.update",
                       "b.update", "a.late", "b.late", "--frame", "a.update", "n.create", "n.enable", "b.update", "a.late",
                       "b.late", "--frame", "n.start", "a.update", "b.update", "n.update", "a.late", "b.late", "n.late"}},
        LifecycleCase{"AComponentWithOnlyALateStepGetsIt", OnlyALateStep,
                      {"a.create", "a.enable", "--frame", "a.start", "a.update", "l.late", "a.late", "--frame", "a.update",
                       "l.late", "a.late", "--frame", "a.update", "a.late", "--frame", "a.update", "l.late", "a.late"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A page that re-shows another page on a key must not let that page see the same key press.
class KeyToggler : public engine::Component {
 public:
  SceneObject* other = nullptr;
  int handled = 0;

 protected:
  void OnUpdate() override {
    if (engine::GetInput().GetKeyDown(engine::KeyCode::Escape)) {
      ++handled;
      // Both calls take effect inside the update walk, so the other page becomes active while this
      // frame's key press can still be read.
      Object().SetActive(false);
      other->SetActive(true);
    }
  }
};

TEST(Lifecycle, ComponentActivatedDuringUpdateWaitsForNextFrame) {
  MainLoop loop;
  SceneObject& first = loop.GetScene().Root().CreateChild("first");
  SceneObject& second = loop.GetScene().Root().CreateChild("second");
  auto& a = first.AddComponent<KeyToggler>();
  auto& b = second.AddComponent<KeyToggler>();
  a.other = &second;
  b.other = &first;
  // Starts both components while no key is queued, so the frame with the key press tests only the
  // hand-over.
  loop.Tick();
  second.SetActive(false);
  loop.GetInput().QueueKeyDown(engine::KeyCode::Escape);
  // first comes earlier in scene order, handles the key and shows second. If second were updated
  // in the same frame it would see Escape too and switch back, giving b.handled 1 and first active
  // again.
  loop.Tick();
  EXPECT_EQ(a.handled, 1);
  EXPECT_EQ(b.handled, 0);
  EXPECT_TRUE(second.ActiveInHierarchy());
  EXPECT_FALSE(first.ActiveInHierarchy());
}

// Takes what it made along when it goes: a child object and a sibling component, both of which
// the destruction takes anyway.
class Cleaner : public engine::Component {
 public:
  SceneObject* child = nullptr;
  engine::Component* sibling = nullptr;

 protected:
  // Both pointers must still be valid here. They are, because Cleaner was added first and its hook
  // runs before those of the sibling and the child. The component added last still gets create and
  // enable before it is destroyed with the object.
  void OnDestroy() override {
    child->Destroy();
    Object().DestroyComponent(*sibling);
    Object().AddComponent<Recorder>("late");
  }
};

TEST(Lifecycle, DestroyHooksMayDestroyWhatGoesWithThem) {
  std::vector<std::string> log;
  journal = &log;
  {
    MainLoop loop;
    SceneObject& object = loop.GetScene().Root().CreateChild("o");
    auto& cleaner = object.AddComponent<Cleaner>();
    cleaner.sibling = &object.AddComponent<Recorder>("s");
    cleaner.child = &object.CreateChild("c");
    cleaner.child->AddComponent<Recorder>("c");
    loop.Tick();
    // Drops the start-up entries, so the expected list begins with the frame that carries out the
    // destruction.
    log.clear();
    object.Destroy();
    loop.Tick();
    // Nothing may follow this marker: a hook run twice or left over would show up in the next tick
    // or at teardown.
    log.push_back("--frame");
    loop.Tick();
    EXPECT_EQ(loop.GetScene().Find("o"), nullptr);
  }
  journal = nullptr;
  // Each hook runs once; a component added on the way out goes with its object.
  EXPECT_EQ(log, (std::vector<std::string>{"s.update", "c.update", "late.create", "late.enable", "s.disable",
                                           "s.destroy", "late.disable", "late.destroy", "c.disable", "c.destroy",
                                           "--frame"}));
}

void Note(const char* step) {
  if (journal) journal->push_back(step);
}

// One frame in the order of MainLoop.h; fixed steps as often as 0.02 s fits the time.
class StepRecorder : public engine::Component {
 public:
  int fixedSteps = 0;

 protected:
  void OnFixedUpdate() override {
    // Counts each fixed step but logs only the first, so the journal does not depend on how many
    // fit into a frame.
    if (fixedSteps++ == 0) Note("fixed");
  }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
  void OnDestroy() override { Note("destroy"); }
};

// Started between two ticks, it resumes twice within the next one: after the updates but before
// the late steps, and again after rendering.
engine::Routine FrameSteps() {
  co_await engine::WaitNextFrame{};
  Note("routine");
  co_await engine::WaitEndOfFrame{};
  Note("end of frame");
}

TEST(Lifecycle, OneFrameRunsItsStepsInOrder) {
  std::vector<std::string> log;
  journal = &log;
  MainLoop loop(std::make_unique<engine::SimulatedClock>(0.05));
  for (auto phase : {engine::FramePhase::UiEvents, engine::FramePhase::Layout, engine::FramePhase::Render}) {
    // The phase is captured by value because the hook runs long after this pass of the loop has
    // ended.
    loop.AddFrameHook(phase, [phase] {
      Note(phase == engine::FramePhase::UiEvents ? "ui events" : phase == engine::FramePhase::Layout ? "layout" : "render");
    });
  }
  SceneObject& object = loop.GetScene().Root().CreateChild("o");
  auto& steps = object.AddComponent<StepRecorder>();
  loop.Tick();  // starts it; fixed steps come before the first-frame step, so none yet
  EXPECT_EQ(steps.fixedSteps, 0);
  // Sets up the one frame under test: n supplies a start, the routine its two resumptions, and o
  // its destruction. o lives to the end of that frame, so it still delivers the fixed, update and
  // late entries.
  loop.GetScene().Root().CreateChild("n").AddComponent<Recorder>("n");
  loop.Routines().Start(FrameSteps());
  object.Destroy();
  log.clear();
  loop.Tick();
  // What the end-of-frame step did is laid out once more before the next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"fixed", "n.start", "ui events", "update", "n.update", "routine", "late",
                                           "layout", "render", "end of frame", "destroy", "layout"}));
  log.clear();

  // 0.05 s frames: 0.01 s is carried over each time, so three steps follow two.
  auto& counter = loop.GetScene().Find("n")->AddComponent<StepRecorder>();
  std::vector<int> perFrame;
  for (int i = 0; i < 4; ++i) {
    int before = counter.fixedSteps;
    loop.Tick();
    perFrame.push_back(counter.fixedSteps - before);
  }
  journal = nullptr;
  // The counter starts in the first of these frames, after the fixed steps, hence 0. That frame
  // leaves 0.01 s over, so the next has 0.06 s and takes three steps, the one after has 0.05 s and
  // takes two, and the last has 0.06 s again.
  EXPECT_EQ(perFrame, (std::vector<int>{0, 3, 2, 3}));
  // No routine waits for the end of these frames: one layout each.
  EXPECT_EQ(std::count(log.begin(), log.end(), "layout"), 4);
}

class Thrower : public engine::Component {
 public:
  int updates = 0;

 protected:
  void OnUpdate() override {
    // Counted before the throw, so the number shows how often the hook was called although it
    // never finishes.
    ++updates;
    throw std::runtime_error("boom in update");
  }
};

TEST(Lifecycle, ExceptionInHookIsLoggedAndFrameGoesOn) {
  engine::LogCapture capture;
  MainLoop loop;
  auto& thrower = loop.GetScene().Root().CreateChild("t").AddComponent<Thrower>();
  std::vector<std::string> log;
  journal = &log;
  // Added after the thrower, so its update comes later in the walk and is reached only if the
  // frame goes on past the exception.
  loop.GetScene().Root().CreateChild("r").AddComponent<Recorder>("r");
  loop.Run(2);
  // The log is declared after the loop and is destroyed before it, so the journal must be cleared
  // here or the teardown hooks would write into a dead vector.
  journal = nullptr;
  // Two updates in two frames show that a component which throws stays enabled.
  EXPECT_EQ(thrower.updates, 2);
  EXPECT_EQ(capture.Count("boom in update"), 2u);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r.update"), 2);
}

TEST(Lifecycle, LookupsFindComponentsAndObjects) {
  MainLoop loop;
  SceneObject& canvas = loop.GetScene().Root().CreateChild("Canvas");
  SceneObject& panel = canvas.CreateChild("Panel");
  SceneObject& hidden = panel.CreateChild("Hidden", false);
  std::vector<std::string> log;
  journal = &log;
  auto& r = hidden.AddComponent<Recorder>("h");
  EXPECT_EQ(loop.GetScene().Find("Canvas/Panel/Hidden"), &hidden);
  // Paths start below the root, whose own name is left out, and Find takes the same form.
  EXPECT_EQ(hidden.Path(), "Canvas/Panel/Hidden");
  EXPECT_EQ(loop.GetScene().Find("Canvas/Nope"), nullptr);
  // The search down skips inactive objects unless told otherwise by the argument. The search up
  // two lines below starts at the object itself and finds its component although it is inactive.
  EXPECT_EQ(canvas.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(canvas.GetComponentInChildren<Recorder>(true), &r);
  EXPECT_EQ(hidden.GetComponentInParent<Recorder>(), &r);
  EXPECT_TRUE(log.empty()) << "nothing runs on an inactive object";
  journal = nullptr;
}

}  // namespace
