/*
 * Drives coroutines step by step from a frame loop. Starting a routine wraps it in a heap task,
 * kept in id order. Each step resumes the innermost suspended coroutine, which runs until a
 * co_await records in the task what it waits for; ResumeTimed and ResumeEndOfFrame later pick up
 * the tasks that are due. A stopped or finished task stays in the list until Compact, which does
 * nothing while a step is running, so the raw task pointers held by a pass stay valid.
 */
#include "engine/Routine.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {
namespace {
// Simulated time is a sum of frame deltas; a wait that ends "exactly" on a frame must not slip
// to the next one because of rounding.
constexpr double TimeEpsilon = 1e-7;

bool IsFinished(const RoutineTask& task) { return task.killed || task.wait == RoutineWait::Done; }
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle) handle.destroy();
    handle = std::exchange(other.handle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle) handle.destroy();
}

// Runs when a coroutine body ends. A nested one hands control straight to the parent waiting on
// it; a root marks its task Done, and the no-op coroutine brings control back to Resume.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle handle) noexcept {
  auto& promise = handle.promise();
  if (promise.continuation) return promise.continuation;
  if (promise.task) promise.task->wait = RoutineWait::Done;
  return std::noop_coroutine();
}

void Routine::WaitAwaiter::await_suspend(std::coroutine_handle<> handle) noexcept {
  // The waiting coroutine may be a nested one, so the next step enters there and not at the root.
  // waitFrame keeps ResumeTimed from resuming the task again in the same frame, even for a wait of
  // zero seconds.
  task->current = handle;
  task->waitFrame = task->scheduler->frame;
  switch (kind) {
    case 0:
      task->wait = RoutineWait::Seconds;
      task->resumeAt = task->scheduler->time + seconds;
      break;
    case 1: task->wait = RoutineWait::NextFrame; break;
    default: task->wait = RoutineWait::EndOfFrame; break;
  }
}

Routine::NestedAwaiter Routine::promise_type::await_transform(Routine&& nested) noexcept {
  return {nested.handle, task};
}

Routine::NestedAwaiter Routine::promise_type::await_transform(Routine& nested) noexcept {
  return {nested.handle, task};
}

// The child shares its parent's task, so a wait inside it suspends the whole chain. Returning its
// handle starts it within the same step.
std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
  child.promise().task = task;
  child.promise().continuation = parent;
  task->current = child;
  return child;
}

// An error stored in the child surfaces at the parent's co_await, also when the child was already
// done and await_suspend was skipped.
void Routine::NestedAwaiter::await_resume() const {
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

bool RoutineHandle::IsRunning() const { return scheduler && scheduler->IsRunning(id); }

void RoutineHandle::Stop() {
  if (scheduler) scheduler->Stop(id);
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, const void* owner) {
  return Add(std::move(routine), owner, true);
}

RoutineHandle RoutineScheduler::StartNextFrame(Routine routine, const void* owner) {
  return Add(std::move(routine), owner, false);
}

RoutineHandle RoutineScheduler::Add(Routine routine, const void* owner, bool runNow) {
  if (!routine.Valid()) return {};
  auto task = std::make_unique<RoutineTask>();
  task->id = ++lastId;
  task->owner = owner;
  task->scheduler = this;
  task->root = std::move(routine);
  task->root.handle.promise().task = task.get();
  task->current = task->root.handle;
  task->wait = RoutineWait::NextFrame;
  task->waitFrame = frame;
  // Refers to the heap object, so it survives a reallocation of the vector when the first step
  // starts more routines.
  RoutineTask& added = *task;
  tasks.push_back(std::move(task));
  if (runNow) Resume(added);
  return {this, added.id};
}

RoutineTask* RoutineScheduler::Find(std::uint64_t id) const {
  // Ids grow with the vector, so a binary search finds a task without an index.
  auto it = std::lower_bound(tasks.begin(), tasks.end(), id,
                             [](const std::unique_ptr<RoutineTask>& t, std::uint64_t v) { return t->id < v; });
  if (it == tasks.end() || (*it)->id != id) return nullptr;
  return it->get();
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
  RoutineTask* task = Find(id);
  return task && !IsFinished(*task);
}

void RoutineScheduler::Stop(std::uint64_t id) {
  if (RoutineTask* task = Find(id)) Kill(*task);
}

void RoutineScheduler::StopOwnedBy(const void* owner) {
  if (!owner) return;
  for (auto& task : tasks) {
    if (task->owner == owner && !IsFinished(*task)) Kill(*task);
  }
}

void RoutineScheduler::StopAll() {
  for (auto& task : tasks) {
    if (!IsFinished(*task)) Kill(*task);
  }
  if (resumingDepth == 0) Compact();
}

void RoutineScheduler::Kill(RoutineTask& task) {
  // Keeps deadCount exact: a task is counted once, here or when it finishes in Resume.
  if (IsFinished(task)) return;
  task.killed = true;
  ++deadCount;
  // A routine that stops itself (or its owner) mid-step is destroyed once the step returns.
  if (task.wait != RoutineWait::Running) task.root = Routine();
}

void RoutineScheduler::Resume(RoutineTask& task) {
  task.wait = RoutineWait::Running;
  ++resumingDepth;
  task.current.resume();
  --resumingDepth;
  if (task.killed) {
    // The step may have recorded a new wait after the stop, so Done overwrites it. Only now is the
    // coroutine suspended, which destroying its frame requires.
    task.wait = RoutineWait::Done;
    task.root = Routine();
    return;
  }
  if (task.root.Done()) {
    task.wait = RoutineWait::Done;
    ++deadCount;
    if (auto error = task.root.handle.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        Log::Exception("Routine", e);
      } catch (...) {
        Log::CountException();
        Log::Error("Routine: unknown exception");
      }
    }
    task.root = Routine();
  }
}

void RoutineScheduler::ResumeTimed(std::uint64_t currentFrame, double currentTime) {
  frame = currentFrame;
  time = currentTime;
  due.clear();
  for (auto& task : tasks) {
    // A wait begun in this frame is left for a later one. Example: 0.5 seconds from time 2.0 gives
    // resumeAt 2.5, and a later frame at 2.49999995 resumes it, since the epsilon lifts the time
    // to 2.50000005.
    if (task->waitFrame >= frame) continue;
    if (task->wait == RoutineWait::NextFrame ||
        (task->wait == RoutineWait::Seconds && time + TimeEpsilon >= task->resumeAt)) {
      due.push_back(task.get());
    }
  }
  // `due` is rebuilt by nested passes only after this loop; copy for re-entrancy safety.
  auto batch = std::move(due);
  due = {};
  for (RoutineTask* task : batch) {
    if (!task->killed && task->wait != RoutineWait::Done) Resume(*task);
  }
  // Compacts when more than half the list is dead: 65 of 129 tasks qualify, 65 of 130 do not.
  if (deadCount > 64 && deadCount * 2 > tasks.size()) Compact();
}

std::optional<double> RoutineScheduler::NextDue(bool frameWaits) const {
  std::optional<double> next;
  for (const auto& task : tasks) {
    if (task->killed) continue;
    double at = 0;
    if (task->wait == RoutineWait::NextFrame || task->wait == RoutineWait::EndOfFrame) {
      if (!frameWaits) continue;
      at = time;
    } else if (task->wait == RoutineWait::Seconds) {
      at = task->resumeAt;
    } else {
      continue;
    }
    if (!next || at < *next) next = at;
  }
  return next;
}

bool RoutineScheduler::ResumeEndOfFrame(std::uint64_t currentFrame) {
  frame = currentFrame;
  // Collected before any step runs, so a routine that waits for the end of the frame again takes
  // one step per call and cannot keep this pass going.
  std::vector<RoutineTask*> batch;
  for (auto& task : tasks) {
    if (task->wait == RoutineWait::EndOfFrame) batch.push_back(task.get());
  }
  bool resumed = false;
  for (RoutineTask* task : batch) {
    if (task->wait == RoutineWait::EndOfFrame && !task->killed) {
      Resume(*task);
      resumed = true;
    }
  }
  Compact();
  return resumed;
}

void RoutineScheduler::Compact() {
  if (deadCount == 0 || resumingDepth > 0) return;
  std::erase_if(tasks, [](const std::unique_ptr<RoutineTask>& task) { return IsFinished(*task); });
  deadCount = 0;
}

}  // namespace engine

