#pragma once
// The developer console: an overlay command line across the top of the screen, hidden until
// toggled (backquote, or a control wired to OnToggleDebug). Return runs every registered command
// whose id occurs in the line; "help" opens the list of commands above it for good.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debug/DebugCommand.h"
#include "engine/Component.h"
#include "engine/Overlay.h"

namespace app {

class DebugController : public engine::Component {
 public:
  // Class-wide: built by the console created last, which is the one they act on.
  static std::shared_ptr<DebugCommand<int>> INT_COMMAND_HERE;
  static std::shared_ptr<DebugCommand<>> SIMPLE_COMMAND_HERE;
  static std::shared_ptr<DebugCommand<>> HELP;

  // In the order in which they are matched and listed.
  std::vector<std::shared_ptr<DebugCommandBase>> commandList;

  void OnToggleDebug();
  bool InvokeMethod(std::string_view name) override;
  // Offers "OnToggleDebug" to controls wired in layout data.
  void VisitFields(engine::FieldVisitor& visitor) override;

  // A width x height texture of one colour, applied.
  static std::shared_ptr<engine::OverlayTexture> MakeTex(int width, int height, engine::Color col);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;
  void OnOverlay(engine::OverlayUi& ui) override;

 private:
  void HandleInput();
  void InitStyles(const engine::OverlayUi& ui);

  std::optional<engine::OverlayBoxStyle> boxStyle;
  std::optional<engine::OverlayBoxStyle> borderStyle1;
  bool isFocused = false;
  bool showConsole = false;
  bool showHelp = false;
  std::string input;
  engine::Vec2 scroll;
  std::weak_ptr<DebugCommand<>> ownHelp;
  // The frame whose backquote press the per-frame update has already toggled: the overlay pass of
  // the same frame sees that press again and must not undo it.
  std::uint64_t keyToggleFrame = std::numeric_limits<std::uint64_t>::max();
};

}  // namespace app
