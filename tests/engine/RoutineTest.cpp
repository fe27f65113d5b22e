/*
 * Pins down in which frame, and on which side of rendering, the steps of a coroutine routine run.
 * Small routines write notes such as "step@2" into a shared Steps object, a Fixture drives a real
 * MainLoop, and the list of notes is compared as a whole, so a missing, extra or misplaced step
 * fails the test. The table covers the ways to start a routine, the kinds of wait, and what stops
 * it. The tests after it deal with exceptions and with routines whose owner is deactivated or
 * destroyed while they run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/RoutineJob.h"

namespace {

using engine::MainLoop;
using engine::Routine;

// Each step notes the frame it ran in, and whether it ran before or after rendering.
struct Steps {
  std::vector<std::string> seen;
  bool rendered = false;
  void Note(const std::string& what) {
    // A step in frame 2 before rendering gives "step@2", and after rendering "step@2r".
    seen.push_back(what + "@" + std::to_string(engine::GetTime().frameCount) + (rendered ? "r" : ""));
  }
};

// Leaves one note at the start and one after each wait, so 2 frames give three notes. The
// coroutine keeps only a reference to steps, which must therefore outlive it.
Routine WaitFramesRoutine(Steps& steps, int frames) {
  steps.Note("first");
  for (int i = 0; i < frames; ++i) {
    co_await engine::WaitNextFrame{};
    steps.Note("step");
  }
}

Routine WaitSecondsRoutine(Steps& steps, double seconds) {
  steps.Note("first");
  co_await engine::WaitSeconds{seconds};
  steps.Note("after");
}

Routine EndOfFrameRoutine(Steps& steps) {
  steps.Note("first");
  co_await engine::WaitEndOfFrame{};
  steps.Note("end");
}

Routine Inner(Steps& steps) {
  steps.Note("inner");
  co_await engine::WaitNextFrame{};
  steps.Note("inner-done");
}

// Awaiting Inner runs it as part of this routine. When Inner ends, Outer goes on in the same frame
// and loses none to the handover.
Routine Outer(Steps& steps) {
  steps.Note("outer");
  co_await Inner(steps);
  steps.Note("outer-done");
}

// Adds nothing to Component; it exists so that a routine can be started on a scene object.
class Owner : public engine::Component {};

// The member order matters: root is initialized from loop, so loop has to be declared first. The
// hooks hold this, so a Fixture must stay where it was built.
struct Fixture {
  MainLoop loop;
  Steps steps;
  engine::SceneObject& root = loop.GetScene().Root();
  Fixture() {
    // The flag is set in the Render phase and stays set until the next frame's UiEvents. Code that
    // runs between two frames therefore still gets the "r" mark.
    loop.AddFrameHook(engine::FramePhase::UiEvents, [this] { steps.rendered = false; });
    loop.AddFrameHook(engine::FramePhase::Render, [this] { steps.rendered = true; });
  }
};

struct TimingCase {
  const char* name;
  // A plain function pointer accepts only lambdas without captures, so a case gets all it needs
  // from the Fixture.
  void (*drive)(Fixture&);
  std::vector<std::string> expected;
};

class RoutineTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(RoutineTiming, StepsRunWhenTheirWaitIsOver) {
  Fixture fixture;
  GetParam().drive(fixture);
  EXPECT_EQ(fixture.steps.seen, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineTiming,
    testing::Values(
        TimingCase{"StartedOnHostRunsFirstStepAtOnce",
                   [](Fixture& f) {
                     f.loop.Tick();
                     // Start runs the first step inside the call. Frame 1 is over and has
                     // rendered, hence "first@1r"; the two waits then end in frames 2 and 3, and
                     // the last of the three frames run here adds nothing.
                     f.loop.Routines().Start(WaitFramesRoutine(f.steps, 2));
                     f.loop.Run(3);
                   },
                   {"first@1r", "step@2", "step@3"}},
        TimingCase{"JobRunsFirstStepOnNextFrame",
                   [](Fixture& f) {
                     f.loop.Tick();
                     // Unlike Start on the host, starting a job runs no step yet. The first one
                     // comes in frame 2 and the single wait ends in frame 3, so the job is running
                     // here and finished after two frames.
                     auto job = engine::RoutineJob::Make(WaitFramesRoutine(f.steps, 1)).Start();
                     EXPECT_TRUE(job.Running());
                     f.loop.Run(2);
                     EXPECT_FALSE(job.Running());
                   },
                   {"first@2", "step@3"}},
        TimingCase{"PostedRoutineStartsInDispatcherUpdate",
                   [](Fixture& f) {
                     auto& dispatcher = f.root.CreateChild("dispatcher").AddComponent<engine::MainLoopDispatcher>();
                     f.loop.Tick();
                     // Post runs nothing at once; the first step waits for the next frame, number
                     // 2.
                     dispatcher.Post(WaitFramesRoutine(f.steps, 1));
                     f.loop.Run(2);
                   },
                   {"first@2", "step@3"}},
        TimingCase{"EndOfFrameResumesAfterRenderingSameFrame",
                   [](Fixture& f) {
                     f.root.CreateChild("o").AddComponent<Owner>();
                     f.loop.Tick();
                     // Frame 1 has set the flag. Clearing it by hand makes the first note plain,
                     // so the "r" in "end@2r" can only come from the rendering of frame 2.
                     f.steps.rendered = false;
                     f.loop.Routines().Start(EndOfFrameRoutine(f.steps));
                     f.loop.Tick();
                   },
                   {"first@1", "end@2r"}},
        TimingCase{"WaitSecondsEndsOnTheFrameThatPassesIt",
                   [](Fixture& f) {
                     // A frame advances time by 1/60 second, so 0.5 seconds have passed at frame
                     // 30. Running 31 frames would also show a wait that ended one frame late.
                     f.loop.Routines().Start(WaitSecondsRoutine(f.steps, 0.5));
                     f.loop.Run(31);
                   },
                   {"first@0", "after@30"}},
        TimingCase{"NestedRoutineResumesOuterWhenDone",
                   [](Fixture& f) {
                     f.loop.Routines().Start(Outer(f.steps));
                     f.loop.Run(2);
                   },
                   {"outer@0", "inner@0", "inner-done@1", "outer-done@1"}},
        TimingCase{"ComponentRoutineStopsWhenObjectDeactivated",
                   [](Fixture& f) {
                     auto& object = f.root.CreateChild("o");
                     auto& owner = object.AddComponent<Owner>();
                     owner.StartRoutine(WaitFramesRoutine(f.steps, 5));
                     f.loop.Tick();
                     object.SetActive(false);
                     f.loop.Run(3);
                     // Activating the object again must not revive the routine: frames 5 and 6 add
                     // no note, although four steps were left.
                     object.SetActive(true);
                     f.loop.Run(2);
                   },
                   {"first@0", "step@1"}},
        TimingCase{"ApplicationWideRoutineSurvivesDeactivation",
                   [](Fixture& f) {
                     auto& object = f.root.CreateChild("o");
                     // Started on the loop's host and not on a component, so the object is no
                     // owner and its deactivation changes nothing.
                     f.loop.Routines().Start(WaitFramesRoutine(f.steps, 2));
                     f.loop.Tick();
                     object.SetActive(false);
                     f.loop.Run(2);
                   },
                   {"first@0", "step@1", "step@2"}},
        TimingCase{"KillStopsFurtherSteps",
                   [](Fixture& f) {
                     auto job = engine::RoutineJob::Make(WaitFramesRoutine(f.steps, 5)).Start();
                     f.loop.Run(2);
                     // Steps have run in frames 1 and 2. Kill takes effect at once, so Running is
                     // already false before another frame.
                     job.Kill();
                     EXPECT_FALSE(job.Running());
                     f.loop.Run(3);
                   },
                   {"first@1", "step@2"}}),
    [](const auto& info) { return std::string(info.param.name); });

Routine Throwing(Steps& steps) {
  steps.Note("before");
  // The wait moves the throw into a resumed step, so the exception arises while the loop runs a
  // frame and not inside Start.
  co_await engine::WaitNextFrame{};
  throw std::runtime_error("routine failed");
}

Routine CatchesNested(Steps& steps) {
  try {
    // An exception in the awaited routine comes out of this co_await, where an ordinary try block
    // can catch it.
    co_await Throwing(steps);
  } catch (const std::exception& e) {
    steps.Note(std::string("caught ") + e.what());
  }
}

TEST(Routines, ExceptionEndsTheRoutineAndIsLogged) {
  engine::LogCapture capture;
  Fixture f;
  auto handle = f.loop.Routines().Start(Throwing(f.steps));
  // The exception must not escape from Run; it is logged and ends only the routine.
  f.loop.Run(2);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "routine failed"));
}

TEST(Routines, NestedExceptionReachesTheAwaitingRoutine) {
  Fixture f;
  f.loop.Routines().Start(CatchesNested(f.steps));
  f.loop.Run(2);
  EXPECT_EQ(f.steps.seen, (std::vector<std::string>{"before@0", "caught routine failed@1"}));
}

Routine StopsItsOwnObject(engine::SceneObject& object, Steps& steps) {
  co_await engine::WaitNextFrame{};
  // The routine switches off its own owner while it is executing. The current step must still
  // reach its next co_await, and only then may the routine be dropped.
  object.SetActive(false);
  steps.Note("after-deactivate");
  co_await engine::WaitNextFrame{};
  steps.Note("never");
}

TEST(Routines, RoutineDeactivatingItsOwnerFinishesTheStepThenStops) {
  Fixture f;
  auto& object = f.root.CreateChild("o");
  auto& owner = object.AddComponent<Owner>();
  auto handle = owner.StartRoutine(StopsItsOwnObject(object, f.steps));
  f.loop.Run(3);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(f.steps.seen, (std::vector<std::string>{"after-deactivate@1"}));
}

TEST(Routines, DestroyingOwnerStopsItsRoutines) {
  Fixture f;
  auto& object = f.root.CreateChild("o");
  auto handle = object.AddComponent<Owner>().StartRoutine(WaitFramesRoutine(f.steps, 10));
  object.Destroy();
  f.loop.Run(3);
  // The handle is asked after its owner has been destroyed, and must still answer.
  EXPECT_FALSE(handle.IsRunning());
  // Destruction waits for the end of the frame, so the step of that frame still runs.
  EXPECT_EQ(f.steps.seen, (std::vector<std::string>{"first@0", "step@1"}));
}

}  // namespace
