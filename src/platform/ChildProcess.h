#pragma once
// Starts a program with an argument vector (posix_spawnp, never a shell, so no argument is ever
// parsed as shell syntax) and reaps it on a small thread of its own, so no zombie is left behind
// and the caller never blocks unless it asks to.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Settings.h"

namespace platform {

class ChildProcess {
 public:
  ChildProcess() = default;

  // arguments[0] is the program, looked up in PATH when it holds no '/'. On failure an error line
  // is logged and the result is empty (false).
  static ChildProcess Spawn(const std::vector<std::string>& arguments);

  explicit operator bool() const { return state != nullptr; }
  int Pid() const;
  // Blocks until the child has ended: its exit code, or 128 + the signal that ended it.
  int Wait() const;
  // The same without blocking: empty while the child still runs (and for an empty handle).
  std::optional<int> TryExitCode() const;

 private:
  struct State;
  std::shared_ptr<State> state;
};

// The program a setting names (`fileOpener`, `game.launcher`, ...), or `fallback` when the setting
// is missing or empty. One program name or path; it is never split into words.
std::string ProgramSetting(const engine::Settings& settings, std::string_view key, std::string_view fallback);

}  // namespace platform
