#pragma once
// Automation flows: YAML in the style of mobile UI-test flows. A header document (`appId`, and
// optionally `settings`, a map of settings applied to every launch), `---`, then a list of steps:
//   - launchApp                         (or launchApp: {clearState: true})
//   - stopApp                           normal shutdown, preferences saved
//   - killApp                           dropped as a crash would, nothing saved
//   - tapOn: "Install"                  (or {text: ..., id: "a/b", timeout: ms})
//   - assertVisible: "Mods"             (same forms; assertNotVisible too)
//   - inputText: "help"
//   - pressKey: Enter                   (Back, Escape, Enter, Backquote, Backspace, Tab, Space,
//                                        Delete, Left, Right, Up, Down, Home, End, PageUp,
//                                        PageDown, F11, a letter or digit; with modifiers
//                                        Shift+, Ctrl+, Alt+: Shift+Tab, Ctrl+Q)
//   - swipe: {direction: LEFT, id: "Gallery"}   (LEFT, RIGHT, UP, DOWN; id optional)
//   - extendedWaitUntil: {visible: "Done", timeout: 10000}   (or notVisible; a selector map too)
//   - waitSeconds: 2.5                  advances simulated time
// A text is a regular expression (RE2 syntax, no back-references) that the whole label must match;
// matching takes time linear in the text, whatever the pattern. Timeouts (ms) and waitSeconds run
// from 0 to MaxFlowSeconds of simulated time.
//   - takeScreenshot: name              name.png in the working folder
//   - assertLog: "Command with no parameter called."
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/UiQuery.h"

namespace app {

class FlowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FlowStep {
  enum class Kind {
    LaunchApp, StopApp, KillApp, TapOn, AssertVisible, AssertNotVisible, InputText, PressKey, Swipe,
    WaitUntilVisible, WaitUntilNotVisible, WaitSeconds, TakeScreenshot, AssertLog,
  };
  static constexpr double DefaultTimeoutSeconds = 5.0;
  // The longest wait a step may ask for, in simulated seconds: far beyond any screen's timing, and
  // short enough that a run stays a matter of minutes.
  static constexpr double MaxFlowSeconds = 600.0;

  Kind kind = Kind::LaunchApp;
  int number = 0;       // 1-based position in the flow
  int line = 0;         // 1-based line in the file
  std::string written;  // the step as written, on one line
  std::optional<Selector> selector;
  bool clearState = false;
  std::string text;     // inputText, takeScreenshot name, assertLog fragment
  int keyCode = 0;
  int modifiers = 0;  // engine::KeyModifier flags
  char32_t character = 0;
  std::string direction;  // LEFT, RIGHT, UP, DOWN
  double seconds = 0;     // waitSeconds
  double timeout = DefaultTimeoutSeconds;
};

struct Flow {
  std::string name;  // file name, for messages
  std::string appId;
  std::vector<std::string> settings;  // "key=value"
  std::vector<FlowStep> steps;

  // Throws FlowError naming the file, the line and the step.
  static Flow Load(const std::filesystem::path& file);
  static Flow Parse(const std::string& yaml, const std::string& name);

 private:
  static Flow ParseText(const std::string& yaml, const std::string& name);
};

}  // namespace app
