#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning `Routine` that
// co_awaits WaitSeconds, WaitNextFrame, WaitEndOfFrame or another Routine. Routines are lazy: they
// run only once started on a RoutineScheduler, which the main loop drives.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;
struct RoutineTask;

// Resumes in the routine step of the first later frame whose time has passed `seconds`.
struct WaitSeconds {
  double seconds = 0;
};
// Resumes in the routine step of the next frame.
struct WaitNextFrame {};
// Resumes after rendering, in the end-of-frame step of this frame.
struct WaitEndOfFrame {};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle handle) noexcept;
    void await_resume() const noexcept {}
  };

  struct WaitAwaiter {
    RoutineTask* task;
    int kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept;
    void await_resume() const noexcept {}
  };

  struct NestedAwaiter {
    Handle child;
    RoutineTask* task;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const;
  };

  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    WaitAwaiter await_transform(WaitSeconds wait) noexcept { return {task, 0, wait.seconds}; }
    WaitAwaiter await_transform(WaitNextFrame) noexcept { return {task, 1, 0}; }
    WaitAwaiter await_transform(WaitEndOfFrame) noexcept { return {task, 2, 0}; }
    NestedAwaiter await_transform(Routine&& nested) noexcept;
    NestedAwaiter await_transform(Routine& nested) noexcept;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(handle); }
  bool Done() const { return !handle || handle.done(); }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle(h) {}
  Handle handle;
};

enum class RoutineWait { Start, Seconds, NextFrame, EndOfFrame, Running, Done };

// One started top-level routine with the wait it is suspended on.
struct RoutineTask {
  std::uint64_t id = 0;
  Routine root;
  std::coroutine_handle<> current;
  RoutineWait wait = RoutineWait::Start;
  double resumeAt = 0;
  std::uint64_t waitFrame = 0;
  const void* owner = nullptr;
  RoutineScheduler* scheduler = nullptr;
  bool killed = false;
};

// A reference to a started routine; stays safe to use after the routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(RoutineScheduler* scheduler, std::uint64_t id) : scheduler(scheduler), id(id) {}
  bool IsRunning() const;
  void Stop();
  std::uint64_t Id() const { return id; }

 private:
  RoutineScheduler* scheduler = nullptr;
  std::uint64_t id = 0;
};

// Runs routines. `owner` ties a routine to a component (stopped when its object is deactivated or
// destroyed); null owner means the application-wide host that survives everything.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the first step at once, up to the first wait.
  RoutineHandle Start(Routine routine, const void* owner = nullptr);
  // Schedules the first step for the routine step of the next frame.
  RoutineHandle StartNextFrame(Routine routine, const void* owner = nullptr);

  bool IsRunning(std::uint64_t id) const;
  void Stop(std::uint64_t id);
  void StopOwnedBy(const void* owner);
  void StopAll();

  // Main-loop steps: timed and next-frame waits, then end-of-frame waits.
  void ResumeTimed(std::uint64_t frame, double time);
  // True when any routine took a step.
  bool ResumeEndOfFrame(std::uint64_t frame);

  std::size_t Count() const { return tasks.size() - deadCount; }
  // The frame time at which the earliest waiting routine is due: `time` when one waits for the
  // next frame, nothing when none waits (a host that sleeps while idle wakes up for it).
  std::optional<double> NextDue() const { return NextDue(true); }
  // The same without the routines that wait for the next frame.
  std::optional<double> NextTimedDue() const { return NextDue(false); }

  // Frame and time the scheduler last saw; waits are measured from them.
  std::uint64_t frame = 0;
  double time = 0;

 private:
  friend struct Routine::WaitAwaiter;
  std::optional<double> NextDue(bool frameWaits) const;
  RoutineTask* Find(std::uint64_t id) const;
  RoutineHandle Add(Routine routine, const void* owner, bool runNow);
  void Resume(RoutineTask& task);
  void Kill(RoutineTask& task);
  void Compact();

  std::vector<std::unique_ptr<RoutineTask>> tasks;
  std::vector<RoutineTask*> due;
  std::uint64_t lastId = 0;
  std::size_t deadCount = 0;
  int resumingDepth = 0;
};

}  // namespace engine
