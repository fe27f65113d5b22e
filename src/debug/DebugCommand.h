#pragma once
// Developer console commands: the texts of one command and its action.
#include <functional>
#include <string>
#include <utility>

namespace app {

class DebugCommandBase {
 public:
  DebugCommandBase(std::string id, std::string description, std::string format)
      : _commandId(std::move(id)), _commandDescription(std::move(description)), _commandFormat(std::move(format)) {}
  virtual ~DebugCommandBase() = default;

  // The text whose occurrence in a console line runs the command.
  const std::string& commandId() const { return _commandId; }
  const std::string& commandDescription() const { return _commandDescription; }
  const std::string& commandFormat() const { return _commandFormat; }

 private:
  std::string _commandId;
  std::string _commandDescription;
  std::string _commandFormat;
};

// DebugCommand<> takes no argument; DebugCommand<int> takes the line's second word as an integer;
// DebugCommand<std::string> takes the words after the first one, as typed.
template <class... T1>
class DebugCommand : public DebugCommandBase {
 public:
  using Command = std::function<void(T1...)>;

  DebugCommand(std::string id, std::string description, std::string format, Command command)
      : DebugCommandBase(std::move(id), std::move(description), std::move(format)), command(std::move(command)) {}

  void Invoke(T1... value) const {
    if (command) command(value...);
  }

 private:
  Command command;
};

}  // namespace app
