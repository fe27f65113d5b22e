#include "debug/DebugController.h"

#include <charconv>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Reflection.h"

namespace app {
namespace {

constexpr std::string_view InputFieldName = "InputField";
constexpr float RowHeight = 20;

// Every single space separates two words, so two spaces in a row leave an empty word between them.
std::vector<std::string> SplitAtSpaces(const std::string& line) {
  std::vector<std::string> words;
  std::size_t begin = 0;
  for (std::size_t space; (space = line.find(' ', begin)) != std::string::npos; begin = space + 1) {
    words.push_back(line.substr(begin, space - begin));
  }
  words.push_back(line.substr(begin));
  return words;
}

// A whole word of decimal digits with an optional sign, within 32 bits.
std::optional<std::int32_t> ParseDecimal(std::string_view word) {
  if (word.size() > 1 && word.front() == '+' && word[1] != '-') word.remove_prefix(1);
  std::int32_t value = 0;
  const char* end = word.data() + word.size();
  auto [stop, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool IsKeyDown(const engine::OverlayEvent& event) { return event.type == engine::OverlayEventType::KeyDown; }

}  // namespace

std::shared_ptr<DebugCommand<int>> DebugController::INT_COMMAND_HERE;
std::shared_ptr<DebugCommand<>> DebugController::SIMPLE_COMMAND_HERE;
std::shared_ptr<DebugCommand<>> DebugController::HELP;

void DebugController::OnCreate() {
  INT_COMMAND_HERE = std::make_shared<DebugCommand<int>>(
      "int_command_here", "Example command with int parameter.", "int_command_here <value>", [](int value) {
        engine::Log::Info("Command with int parameter called. Int value: " + std::to_string(value));
      });
  SIMPLE_COMMAND_HERE = std::make_shared<DebugCommand<>>(
      "simple_command_here", "Example command with no parameter.", "simple_command_here",
      [] { engine::Log::Info("Command with no parameter called."); });
  HELP = std::make_shared<DebugCommand<>>("help", "Show a list of commands.", "help", [this] {
    showHelp = true;
    isFocused = true;
  });
  ownHelp = HELP;
  commandList = {INT_COMMAND_HERE, SIMPLE_COMMAND_HERE, HELP};
}

void DebugController::OnDestroy() {
  // The class-wide help command acts on this console; it must not outlive it.
  if (HELP && HELP == ownHelp.lock()) {
    INT_COMMAND_HERE.reset();
    SIMPLE_COMMAND_HERE.reset();
    HELP.reset();
  }
}

void DebugController::OnToggleDebug() {
  showConsole = !showConsole;
  isFocused = showConsole;
}

bool DebugController::InvokeMethod(std::string_view name) {
  if (name != "OnToggleDebug") return false;
  OnToggleDebug();
  return true;
}

void DebugController::VisitFields(engine::FieldVisitor& visitor) { visitor.Method("OnToggleDebug"); }

void DebugController::OnUpdate() {
  if (!engine::GetInput().GetKeyDown(engine::KeyCode::Backquote)) return;
  OnToggleDebug();
  keyToggleFrame = engine::GetTime().frameCount;
}

void DebugController::OnOverlay(engine::OverlayUi& ui) {
  InitStyles(ui);
  if (!showConsole) return;
  const engine::OverlayEvent& event = ui.CurrentEvent();
  if (IsKeyDown(event) && event.keyCode == engine::KeyCode::Backquote &&
      keyToggleFrame != engine::GetTime().frameCount) {
    OnToggleDebug();
  }

  const float width = ui.ScreenWidth();
  float y0 = 0;
  if (showHelp) {
    ui.Box({0, 0, width, 100}, *borderStyle1);
    ui.Box({1, 1, width - 2, 98}, *boxStyle);
    const engine::OverlayRect viewRect{0, 0, width - 30, RowHeight * static_cast<float>(commandList.size())};
    scroll = ui.BeginScrollView({1, 6, width - 2, 88}, scroll, viewRect);
    for (std::size_t i = 0; i < commandList.size(); ++i) {
      const DebugCommandBase& command = *commandList[i];
      ui.Label({5, RowHeight * static_cast<float>(i), viewRect.width - 100, RowHeight},
               command.commandFormat() + " - " + command.commandDescription());
    }
    ui.EndScrollView();
    y0 = 100;
  }

  ui.Box({0, y0, width, 30}, *borderStyle1);
  ui.Box({1, y0 + 1, width - 2, 28}, *boxStyle);
  ui.SetBackgroundColor(engine::Color::Clear());
  ui.SetNextControlName(InputFieldName);
  input = ui.TextField({3, y0 + 5, width, 20}, input);
  if (isFocused) {
    ui.FocusControl(InputFieldName);
    isFocused = false;
  }
  if (IsKeyDown(event) && event.character == U'\n') {
    HandleInput();
    input.clear();
  }
}

void DebugController::HandleInput() {
  const std::vector<std::string> words = SplitAtSpaces(input);
  // By index, re-reading the size: a command may change the list.
  for (std::size_t i = 0; i < commandList.size(); ++i) {
    const std::shared_ptr<DebugCommandBase> command = commandList[i];
    if (input.find(command->commandId()) == std::string::npos) continue;
    if (const auto* plain = dynamic_cast<const DebugCommand<>*>(command.get())) {
      plain->Invoke();
    } else if (const auto* withInt = dynamic_cast<const DebugCommand<int>*>(command.get())) {
      const std::optional<std::int32_t> value = words.size() > 1 ? ParseDecimal(words[1]) : std::nullopt;
      if (value) {
        withInt->Invoke(*value);
      } else {
        engine::Log::Error("Console command needs a decimal integer value -> " + command->commandFormat() +
                           ", got \"" + (words.size() > 1 ? words[1] : std::string()) + "\"");
      }
    }
  }
}

void DebugController::InitStyles(const engine::OverlayUi& ui) {
  auto make = [&ui](std::optional<engine::OverlayBoxStyle>& style, engine::Color colour) {
    if (style) return;
    style = ui.DefaultBoxStyle();
    style->normalBackground = MakeTex(2, 2, colour);
  };
  make(boxStyle, engine::Color::Black());
  make(borderStyle1, {0, 1, 0, 1});
}

std::shared_ptr<engine::OverlayTexture> DebugController::MakeTex(int width, int height, engine::Color col) {
  auto texture = std::make_shared<engine::OverlayTexture>();
  texture->width = width;
  texture->height = height;
  texture->pixels.assign(static_cast<std::size_t>(width > 0 && height > 0 ? width * height : 0), col);
  texture->Apply();
  return texture;
}

}  // namespace app
