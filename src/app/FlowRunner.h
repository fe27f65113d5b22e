#pragma once
// Runs an automation flow against the application: launches and stops it, drives input through
// the engine's input queue, and waits for assertions by advancing simulated frames, so a flow
// never sleeps blindly and runs as fast as the frames compute. A failing step ends the flow with
// its number, the step as written, what was expected, what was found and the visible tree.
#include <functional>
#include <iosfwd>
#include <memory>

#include "app/Application.h"
#include "app/Flow.h"
#include "engine/Log.h"

namespace app {

class FlowRunner {
 public:
  // `base` is the configuration of every launch; the flow's header settings are added to it.
  FlowRunner(ApplicationConfig base, host::Host& host, std::ostream& out, std::ostream& err);
  ~FlowRunner();

  // 0 when every step passed, 1 at the first failing step. A layout error at launch propagates
  // (engine::LayoutError), so the caller can exit with its own code.
  int Run(const Flow& flow);

  // The application launched by the flow, if it is running.
  Application* App() { return app.get(); }

 private:
  struct StepFailure {
    std::string expected;
    std::string found;
  };
  std::optional<StepFailure> RunStep(const FlowStep& step);
  std::optional<StepFailure> RunAppStep(const FlowStep& step);
  // Advances frames until `done` holds (true) or `timeout` simulated seconds have passed (false).
  bool WaitFor(const std::function<bool()>& done, double timeout);
  std::vector<FoundElement> Find(const Selector& selector);
  void Launch(bool clearState);
  void Frame();
  // Queues input for the next frame and runs it.
  void Send(const std::function<void(engine::Input&)>& queue);
  void Tap(engine::Vec2 at);
  std::string DumpVisible();

  ApplicationConfig config;
  host::Host& host;
  std::ostream& out;
  std::ostream& err;
  std::unique_ptr<Application> app;
  engine::LogCapture log;
};

}  // namespace app
