#pragma once
// The developer console: an overlay command line across the top of the screen, hidden until
// toggled (backquote, or a control wired to OnToggleDebug). Return runs every registered command
// whose id occurs in the line; "help" opens the list of commands above it for good. Besides the two
// examples it looks into the running application: the page history, the ads, the preferences, the
// language and the catalogue. What a command writes to the log, its output included, shows in a
// box under the line; a line that names no command says so there.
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
#include "platform/LibraryCommands.h"

namespace app {

class AdsManager;
class GameLibraryService;
class ModCatalogue;
class UIPageController;

class DebugController : public engine::Component {
 public:
  // Class-wide: built by the console created last, which is the one they act on.
  static std::shared_ptr<DebugCommand<int>> INT_COMMAND_HERE;
  static std::shared_ptr<DebugCommand<>> SIMPLE_COMMAND_HERE;
  static std::shared_ptr<DebugCommand<>> HELP;

  // In the order in which they are matched and listed.
  std::vector<std::shared_ptr<DebugCommandBase>> commandList;

  static constexpr std::string_view UnknownCommandText = "Unknown console command -> ";
  // The output box keeps this many lines and shows this many rows before it scrolls.
  static constexpr std::size_t MaxOutputLines = 200;
  static constexpr std::size_t OutputRows = 8;
  // The lines of the output box, oldest first: each input line ("> ...") and what it logged.
  const std::vector<std::string>& Output() const { return output; }

  void OnToggleDebug();
  bool InvokeMethod(std::string_view name) override;
  // Offers "OnToggleDebug" to controls wired in layout data.
  void VisitFields(engine::FieldVisitor& visitor) override;
  // The application's parts the inspecting commands read; each may be missing (a console on its
  // own), and its commands then say so.
  void Inject(const engine::Container& container) override;

  // A width x height texture of one colour, applied.
  static std::shared_ptr<engine::OverlayTexture> MakeTex(int width, int height, engine::Color col);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;
  void OnOverlay(engine::OverlayUi& ui) override;

 private:
  void HandleInput();
  // Runs the commands named in the line; false when it names none.
  bool RunCommands();
  void InitStyles(const engine::OverlayUi& ui);
  void AddApplicationCommands();
  void DrawOutput(engine::OverlayUi& ui, float top, float width);

  void ShowPages() const;
  void ShowAds() const;
  void ShowPreferences() const;
  void SetPreference(const std::string& arguments) const;
  void ShowLocale() const;
  void SwitchLanguage(const std::string& code) const;
  void ShowCatalogue() const;
  void RunLibrary(platform::LibraryCommand::Action action, const std::string& arguments) const;

  std::optional<engine::OverlayBoxStyle> boxStyle;
  std::optional<engine::OverlayBoxStyle> borderStyle1;
  bool isFocused = false;
  bool showConsole = false;
  bool showHelp = false;
  std::string input;
  engine::Vec2 scroll;
  std::weak_ptr<DebugCommand<>> ownHelp;
  std::vector<std::string> output;
  engine::Vec2 outputScroll;
  bool outputToEnd = false;
  UIPageController* pages = nullptr;
  AdsManager* ads = nullptr;
  ModCatalogue* appCore = nullptr;
  GameLibraryService* gameLibrary = nullptr;
  // The frame whose backquote press the per-frame update has already toggled: the overlay pass of
  // the same frame sees that press again and must not undo it.
  std::uint64_t keyToggleFrame = std::numeric_limits<std::uint64_t>::max();
};

}  // namespace app
