#pragma once
// The main loop and the services of one run. One frame (Tick), in this order:
//  1. advance time; take the input snapshot (frame hooks of phase Input)
//  2. fixed steps (OnFixedUpdate as often as the fixed interval fits the accumulated time)
//  3. OnStart for components that became active since the last frame
//  4. pointer and key events to the UI (frame hooks of phase UiEvents)
//  5. OnUpdate on every active, enabled, started component (one that becomes active during this
//     step takes part from the next frame)
//  6. routines whose wait is over
//  7. OnLateUpdate
//  8. layout rebuild, render, overlay pass (frame hooks of phases Layout and Render)
//  9. routines waiting for the end of the frame
// 10. deferred destructions
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/Input.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace engine {

class Localization;
class Preferences;
class Random;
class Settings;

// Input runs right after the snapshot is taken (what sits above the application may claim it).
enum class FramePhase { Input, UiEvents, Layout, Render };

class MainLoop {
 public:
  explicit MainLoop(std::unique_ptr<Clock> clock = std::make_unique<SimulatedClock>());
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;
  ~MainLoop();

  // The loop of this run; set while a MainLoop exists (main thread only).
  static MainLoop& Current();
  static MainLoop* CurrentOrNull();

  void Tick();
  // Runs `frames` frames.
  void Run(int frames);
  // Runs frames until `seconds` of frame time have passed.
  void RunFor(double seconds);

  Scene& GetScene() { return *scene; }
  const Time& GetTime() const { return time; }
  Input& GetInput() { return input; }
  RoutineScheduler& Routines() { return routines; }
  Clock& GetClock() { return *clock; }
  // Sets the wall-clock moment that frame time counts from (tests, deterministic runs).
  void SetStartWallTime(WallClock::time_point start) { time.startWall = start; }

  // What polls instead of waiting in a routine (timers kept by a component, events queued for its
  // next update) asks for a frame no later than `at` (frame time; now or earlier: the next frame).
  // A window sleeps until the earliest of these, a routine's wait, or input.
  void RequestFrameAt(double at);
  void RequestNextFrame() { RequestFrameAt(time.time); }
  // The frame time at which the next frame has work to do: a routine's wait ends or a requested
  // frame is due; none when nothing is scheduled.
  std::optional<double> NextDue() const;
  // While a per-frame routine shows nothing new before `at` (a count whose next visible step is
  // later), frames before then may be skipped: the routine still runs once per frame, frames just
  // come less often. Cleared by the next frame.
  void NothingVisibleBefore(double at) { quietUntil = at; }
  std::optional<double> QuietUntil() const { return quietUntil; }

  void AddFrameHook(FramePhase phase, std::function<void()> hook);
  // Runs OnOverlay on every running component; the host calls it from its Render hook.
  void RunOverlayPass(OverlayUi& ui);

  // Services of the run. Each exists; the defaults are in-memory and empty.
  Preferences& Prefs() { return *preferences; }
  Localization& Locales() { return *localization; }
  Random& Rng() { return *random; }
  Settings& Config() { return *settings; }
  void SetPreferences(std::unique_ptr<Preferences> value);
  void SetLocalization(std::unique_ptr<Localization> value);
  void SetSettings(std::unique_ptr<Settings> value);

 private:
  void RunHooks(FramePhase phase, const char* where);

  std::unique_ptr<Clock> clock;
  Time time;
  Input input;
  RoutineScheduler routines;
  std::unique_ptr<Preferences> preferences;
  std::unique_ptr<Localization> localization;
  std::unique_ptr<Random> random;
  std::unique_ptr<Settings> settings;
  std::unique_ptr<Scene> scene;
  std::vector<std::pair<FramePhase, std::function<void()>>> hooks;
  std::set<double> requestedFrames;
  std::optional<double> quietUntil;
  MainLoop* previous = nullptr;
};

// Shorthands for the current loop's services.
inline Preferences& Prefs() { return MainLoop::Current().Prefs(); }
inline Localization& Locales() { return MainLoop::Current().Locales(); }
inline Random& Rng() { return MainLoop::Current().Rng(); }
inline Settings& Config() { return MainLoop::Current().Config(); }
inline const Time& GetTime() { return MainLoop::Current().GetTime(); }
inline Input& GetInput() { return MainLoop::Current().GetInput(); }

}  // namespace engine
