#include "engine/MainLoop.h"

#include <stdexcept>

#include "engine/Guard.h"
#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Settings.h"

namespace engine {
namespace {
MainLoop* current = nullptr;
}

MainLoop::MainLoop(std::unique_ptr<Clock> withClock)
    : clock(std::move(withClock)),
      preferences(std::make_unique<Preferences>()),
      localization(std::make_unique<Localization>()),
      random(std::make_unique<Random>()),
      settings(std::make_unique<Settings>()),
      scene(std::make_unique<Scene>(this)) {
  time.simulated = clock->Simulated();
  previous = current;
  current = this;
}

MainLoop::~MainLoop() {
  // Teardown happens while this loop is still current and its services still exist, so code run by
  // it can reach them.
  scene->Clear();
  routines.StopAll();
  scene.reset();
  if (current == this) current = previous;
}

MainLoop& MainLoop::Current() {
  if (!current) throw std::logic_error("No main loop is running");
  return *current;
}

MainLoop* MainLoop::CurrentOrNull() { return current; }

// The old service is destroyed here, so references obtained earlier through Prefs must not be kept
// across the call. The two setters below behave alike.
void MainLoop::SetPreferences(std::unique_ptr<Preferences> value) { preferences = std::move(value); }
void MainLoop::SetLocalization(std::unique_ptr<Localization> value) { localization = std::move(value); }
void MainLoop::SetSettings(std::unique_ptr<Settings> value) { settings = std::move(value); }

void MainLoop::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  hooks.emplace_back(phase, std::move(hook));
}

void MainLoop::RequestFrameAt(double at) { requestedFrames.insert(at); }

std::optional<double> MainLoop::NextDue() const {
  std::optional<double> due = routines.NextDue();
  // A per-frame count that shows nothing new before then lets the frames in between go.
  if (quietUntil && due && *due <= time.time) {
    due = routines.NextTimedDue();
    if (!due || *quietUntil < *due) due = *quietUntil;
  }
  if (!requestedFrames.empty() && (!due || *requestedFrames.begin() < *due)) due = *requestedFrames.begin();
  return due;
}

void MainLoop::RunOverlayPass(OverlayUi& ui) { scene->RunOverlay(ui); }

void MainLoop::RunHooks(FramePhase phase, const char* where) {
  // By index over the hooks present now: a hook may add another, which runs from the next frame.
  const std::size_t count = hooks.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (hooks[i].first != phase) continue;
    // Copied because a hook that adds another may reallocate the vector while it is running.
    std::function<void()> hook = hooks[i].second;
    Guarded(where, hook);
  }
}

void MainLoop::Tick() {
  double delta = clock->NextDelta();
  time.deltaTime = static_cast<float>(delta);
  time.time += delta;
  ++time.frameCount;
  routines.frame = time.frameCount;
  routines.time = time.time;
  quietUntil.reset();
  // Requests this frame answers go; later ones stay.
  requestedFrames.erase(requestedFrames.begin(), requestedFrames.upper_bound(time.time + 1e-9));
  input.BeginFrame();
  RunHooks(FramePhase::Input, "Input");

  time.fixedAccumulator += delta;
  while (time.fixedAccumulator + 1e-9 >= Time::FixedDeltaTime) {
    time.fixedAccumulator -= Time::FixedDeltaTime;
    scene->RunFixedUpdates();
  }

  scene->RunStarts();
  RunHooks(FramePhase::UiEvents, "UI events");
  scene->RunUpdates();
  routines.ResumeTimed(time.frameCount, time.time);
  scene->RunLateUpdates();
  RunHooks(FramePhase::Layout, "Layout");
  RunHooks(FramePhase::Render, "Render");
  bool changedAfterLayout = routines.ResumeEndOfFrame(time.frameCount);
  scene->RunDestructions();
  // What the end of the frame showed or moved is laid out now, so the next frame's pointer
  // events hit it where it is and a picture taken between frames shows it in place.
  if (changedAfterLayout) RunHooks(FramePhase::Layout, "Layout");
}

void MainLoop::Run(int frames) {
  for (int i = 0; i < frames; ++i) Tick();
}

void MainLoop::RunFor(double seconds) {
  // The slack prevents an extra frame from rounding. Ten additions of 0.1 from zero give slightly
  // less than 1, which would otherwise start an eleventh frame for one second.
  double end = time.time + seconds - 1e-9;
  while (time.time < end) Tick();
}

}  // namespace engine
