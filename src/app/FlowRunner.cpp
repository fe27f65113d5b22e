/*
 * Plays the steps of a parsed Flow against an Application, one after another, and stops at the
 * first that fails. Run hands each step to RunStep, which launches or ends the application itself
 * and leaves the rest to RunAppStep; that one waits with WaitFor and sends input with Send, and
 * both move time on through Frame. `app` is null whenever nothing is running, and any Frame can
 * make it null because the application may quit, so code that runs a frame must check it again
 * before use.
 */
#include "app/FlowRunner.h"

#include <ostream>
#include <sstream>

#include "app/CommandLine.h"
#include "host/Host.h"

namespace app {
namespace {

using Kind = FlowStep::Kind;

std::string Seconds(double s) {
  std::ostringstream text;
  text << s << " s";
  return text.str();
}

// Each entry starts with its own line break, so the list can follow directly after a heading such
// as `matches:`.
std::string Describe(const std::vector<FoundElement>& found) {
  std::string text;
  for (const auto& element : found) text += "\n    " + element.description;
  return text;
}

}  // namespace

FlowRunner::FlowRunner(ApplicationConfig base, host::Host& runHost, std::ostream& output, std::ostream& errors)
    : config(std::move(base)), host(runHost), out(output), err(errors) {}

// Ends an application the flow left running with a normal shutdown. The body runs before members
// are destroyed, so the configuration and the log capture still exist during Stop.
FlowRunner::~FlowRunner() {
  if (app) app->Stop();
}

void FlowRunner::Frame() {
  if (!app) return;
  app->Frame();
  // A run that asked to quit (its window closed, a quit button) ends normally, as it would alone.
  if (app->QuitRequested()) {
    app->Stop();
    app.reset();
  }
}

// One call is one frame, so input sent in separate calls reaches the application in separate
// frames. If it quits in between, the remaining calls do nothing.
void FlowRunner::Send(const std::function<void(engine::Input&)>& queue) {
  if (!app) return;
  queue(app->Loop().GetInput());
  Frame();
}

bool FlowRunner::WaitFor(const std::function<bool()>& done, double timeout) {
  if (!app) return false;
  double start = app->Loop().GetTime().time;
  while (true) {
    // The condition is tested before the clock, so a timeout of 0 still gets one test without
    // advancing a frame, and the state after the last frame is tested too.
    if (done()) return true;
    // The small tolerance absorbs rounding in the summed frame times; without it a sum just short
    // of the timeout would cost an extra frame.
    if (app->Loop().GetTime().time - start >= timeout - 1e-9) return false;
    Frame();
    if (!app) return false;
  }
}

// Needs a running application. The conditions given to WaitFor may call it freely, since WaitFor
// checks `app` before each test. The query is built anew each time because the scene changes
// between frames.
std::vector<FoundElement> FlowRunner::Find(const Selector& selector) {
  return UiQuery(app->Loop().GetScene(), host.Layers(), host.ScreenSize()).Find(selector);
}

std::string FlowRunner::DumpVisible() {
  if (!app) return "(the application is not running)\n";
  return UiQuery(app->Loop().GetScene(), host.Layers(), host.ScreenSize()).DumpVisible();
}

void FlowRunner::Launch(bool clearState) {
  // The old application must be stopped before the data is cleared, since a normal stop saves
  // preferences and would put files back into the emptied folder.
  if (app) {
    app->Stop();
    app.reset();
  }
  if (clearState) {
    // The private data folder of this run goes, as "clear the app's data" on a phone does.
    std::unique_ptr<engine::Settings> settings = config.LoadSettings();
    platform::Paths paths = platform::Paths::Resolve(
        settings->GetString(platform::Paths::ApplicationIdKey, platform::Paths::DefaultApplicationId), config.assets.Primary(),
        config.dataDir);
    std::error_code ec;
    // Removes the contents and keeps the folder itself. If the folder can't be opened, for example
    // because it doesn't exist yet, the error code makes the range empty instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(paths.PrivateDataFolder(), ec)) {
      std::filesystem::remove_all(entry.path(), ec);
    }
  }
  // If construction throws, `app` stays null and the exception leaves Run. The frame after it lets
  // the first update happen before the next step looks at the scene.
  app = std::make_unique<Application>(config, host);
  Frame();
}

// Press and release go in two frames, so the application sees the pointer held down before it is
// lifted.
void FlowRunner::Tap(engine::Vec2 at) {
  Send([at](engine::Input& input) { input.QueuePointer(engine::PointerPhase::Down, at); });
  Send([at](engine::Input& input) { input.QueuePointer(engine::PointerPhase::Up, at); });
}

std::optional<FlowRunner::StepFailure> FlowRunner::RunStep(const FlowStep& step) {
  switch (step.kind) {
    case Kind::LaunchApp: Launch(step.clearState); return std::nullopt;
    case Kind::StopApp:
    case Kind::KillApp:
      // Stopping when nothing runs is allowed and does nothing.
      if (app) step.kind == Kind::StopApp ? app->Stop() : app->Kill();
      app.reset();
      return std::nullopt;
    default: break;
  }
  if (!app) return StepFailure{"a running application", "none; start it with launchApp"};
  std::optional<StepFailure> failure = RunAppStep(step);
  // Replaces a text such as `nothing after 5 s`, which would be wrong when the wait was cut short
  // by a quit. A quit without a failure, as after tapping a quit button, lets the step pass.
  if (failure && !app) failure->found = "the application quit during the step";
  return failure;
}

std::optional<FlowRunner::StepFailure> FlowRunner::RunAppStep(const FlowStep& step) {

  switch (step.kind) {
    case Kind::TapOn:
    case Kind::AssertVisible:
    case Kind::WaitUntilVisible: {
      std::vector<FoundElement> found;
      // The lambda leaves its last result in `found`, which the messages below use. Several
      // matches don't fail at once: the wait goes on, as the extra ones may disappear. A tap also
      // waits until the element is on screen.
      bool one = WaitFor(
          [&] {
            found = Find(*step.selector);
            return found.size() == 1 && (step.kind != Kind::TapOn || found.front().onScreen);
          },
          step.timeout);
      std::string expected = "one visible element with " + step.selector->Describe();
      if (!one) {
        if (found.empty()) return StepFailure{expected, "nothing after " + Seconds(step.timeout)};
        if (found.size() > 1) {
          return StepFailure{expected, "ambiguous: " + std::to_string(found.size()) + " elements match" + Describe(found)};
        }
        // Only a tap gets here: a single match would already have satisfied the other two kinds.
        return StepFailure{expected + " on screen", found.front().description + " has no visible area to tap"};
      }
      // No frame has run since the match was found, so its center is still current.
      if (step.kind == Kind::TapOn) Tap(found.front().center);
      return std::nullopt;
    }
    case Kind::AssertNotVisible:
    case Kind::WaitUntilNotVisible: {
      std::vector<FoundElement> found;
      // Passes at the first test that finds nothing, so it doesn't notice an element that appears
      // later.
      if (WaitFor([&] { return (found = Find(*step.selector)).empty(); }, step.timeout)) return std::nullopt;
      return StepFailure{"no visible element with " + step.selector->Describe(),
                         "still visible after " + Seconds(step.timeout) + ":" + Describe(found)};
    }
    case Kind::InputText:
      Send([&](engine::Input& input) { input.QueueText(step.text); });
      return std::nullopt;
    case Kind::DropFiles:
      Send([&](engine::Input& input) {
        for (const std::string& file : step.files) input.QueueDroppedFile(file);
      });
      return std::nullopt;
    case Kind::PressKey:
      Send([&](engine::Input& input) { input.QueueKeyDown(step.keyCode, step.character, step.modifiers); });
      Send([&](engine::Input& input) { input.QueueKeyUp(step.keyCode); });
      return std::nullopt;
    case Kind::Swipe: {
      engine::Rect area{0, 0, host.ScreenSize().x, host.ScreenSize().y};
      if (step.selector) {
        std::vector<FoundElement> found;
        bool one = WaitFor([&] { return (found = Find(*step.selector)).size() == 1 && found.front().onScreen; }, step.timeout);
        if (!one) {
          return StepFailure{"one visible element with " + step.selector->Describe() + " to swipe on",
                             found.empty() ? "nothing after " + Seconds(step.timeout) : "matches:" + Describe(found)};
        }
        area = found.front().area;
      }
      // From 80% to 20% of the element along the direction, in a tenth of a second or so.
      engine::Vec2 center = area.Center();
      engine::Vec2 reach{area.width * 0.3f, area.height * 0.3f};
      // For an element 200 wide starting at x 100, LEFT gives a center of 200, a reach of 60 and a
      // delta of -120: the pointer goes from 260 to 140 in eight moves of 15.
      engine::Vec2 delta = step.direction == "LEFT"    ? engine::Vec2{-2 * reach.x, 0}
                           : step.direction == "RIGHT" ? engine::Vec2{2 * reach.x, 0}
                           : step.direction == "UP"    ? engine::Vec2{0, -2 * reach.y}
                                                       : engine::Vec2{0, 2 * reach.y};
      engine::Vec2 start = center - delta * 0.5f;
      Send([&](engine::Input& input) { input.QueuePointer(engine::PointerPhase::Down, start); });
      constexpr int Moves = 8;
      for (int i = 1; i <= Moves; ++i) {
        engine::Vec2 at = start + delta * (static_cast<float>(i) / Moves);
        Send([&](engine::Input& input) { input.QueuePointer(engine::PointerPhase::Move, at); });
      }
      // Released where the last move ended, so lifting the pointer adds no movement.
      Send([&](engine::Input& input) { input.QueuePointer(engine::PointerPhase::Up, start + delta); });
      return std::nullopt;
    }
    // The condition never holds, so frames run until the time is up; the false result is expected
    // and ignored.
    case Kind::WaitSeconds: WaitFor([] { return false; }, step.seconds); return std::nullopt;
    case Kind::TakeScreenshot: {
      std::filesystem::path file = step.text;
      // Appends instead of replacing, so `v1.2` becomes `v1.2.png` and keeps its `.2`.
      if (file.extension() != ".png") file += ".png";
      if (!host.SaveScreenshot(file)) return StepFailure{"a screenshot at " + file.string(), "it could not be written"};
      return std::nullopt;
    }
    case Kind::AssertLog:
      // The runner has one capture for its whole life and doesn't reset it between steps or
      // launches.
      if (WaitFor([&] { return log.Contains(step.text); }, step.timeout)) return std::nullopt;
      return StepFailure{"a log line containing \"" + step.text + "\"", "none after " + Seconds(step.timeout)};
    default: return std::nullopt;
  }
}

int FlowRunner::Run(const Flow& flow) {
  // The command line's --set entries come last, so they win over the flow's own settings.
  config.sets.insert(config.sets.begin(), flow.settings.begin(), flow.settings.end());
  for (const FlowStep& step : flow.steps) {
    std::optional<StepFailure> failure = RunStep(step);
    if (!failure) continue;
    // The application is left as it was at the failure, so the dumped tree shows what the step
    // saw.
    err << "Flow " << flow.name << " failed at step " << step.number << " (line " << step.line << "): " << step.written
        << "\n  expected: " << failure->expected << "\n  found: " << failure->found << "\nVisible tree:\n"
        << DumpVisible();
    return CommandLine::FlowFailedCode;
  }
  out << "Flow " << flow.name << " passed (" << flow.steps.size() << " steps)\n";
  return 0;
}

}  // namespace app
