/*
 * Runs a developer console drawn over the application: a text line, an optional help panel and a
 * scrolling output box. OnCreate builds the command list and Inject supplies the services the
 * commands report on. OnUpdate toggles the console by key, and OnOverlay draws it and, on Enter,
 * passes the line to HandleInput, which runs the matching commands under a log capture and appends
 * what they logged to the output. Commands therefore answer by logging, not by returning text. The
 * three static commands are shared by the class, while the list and the services belong to one
 * console.
 */
#include "debug/DebugController.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Container.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Preferences.h"
#include "engine/Reflection.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "framework/UIPage.h"
#include "framework/UIPageController.h"
#include "services/LocalePreference.h"
#include "services/ads/AdsManager.h"
#include "services/catalogue/ModCatalogue.h"
#include "services/catalogue/ModDescriptionsSO.h"
#include "platform/GameLibrary.h"
#include "platform/LibraryCommands.h"
#include "services/library/GameLibraryService.h"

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
  // The rest after the last space is added even when empty, so the result has at least one word:
  // "a  b" gives a, an empty word and b, and an empty line gives one empty word.
  words.push_back(line.substr(begin));
  return words;
}

// A whole word of decimal digits with an optional sign, within 32 bits.
std::optional<std::int32_t> ParseDecimal(std::string_view word) {
  // from_chars accepts a minus but no plus, so one leading plus is dropped here. The test of the
  // next character keeps "+-5" from being read as -5.
  if (word.size() > 1 && word.front() == '+' && word[1] != '-') word.remove_prefix(1);
  std::int32_t value = 0;
  const char* end = word.data() + word.size();
  auto [stop, error] = std::from_chars(word.data(), end, value);
  // Both checks are needed: "12x" parses as 12 but stops before the end, and 2147483648 has only
  // digits but is out of range.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool IsKeyDown(const engine::OverlayEvent& event) { return event.type == engine::OverlayEventType::KeyDown; }

// The words after the first one, as typed.
std::string Arguments(const std::string& line) {
  const std::size_t space = line.find(' ');
  return space == std::string::npos ? std::string() : line.substr(space + 1);
}

// Takes null, so callers can pass an absent page straight in.
std::string PageName(const UIPage* page) { return page ? page->Object().Name() : std::string("(none)"); }

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text.empty() ? std::string("(none)") : text;
}

constexpr std::size_t HistoryShown = 20;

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
  // This action holds a raw `this` while the shared pointer is class-wide, which is why OnDestroy
  // has to release it. Setting isFocused makes the next overlay pass put the cursor back into the
  // input line.
  HELP = std::make_shared<DebugCommand<>>("help", "Show a list of commands.", "help", [this] {
    showHelp = true;
    isFocused = true;
  });
  // Remembers which help command this console made, so that OnDestroy can tell it from one set by
  // another console.
  ownHelp = HELP;
  // The assignment replaces the whole list, so the application's commands have to be added after
  // it.
  commandList = {INT_COMMAND_HERE, SIMPLE_COMMAND_HERE, HELP};
  AddApplicationCommands();
}

// A service that can't be resolved stays null; the commands that use one check for that and log a
// warning.
void DebugController::Inject(const engine::Container& container) {
  pages = container.TryResolve<UIPageController>();
  ads = container.TryResolve<AdsManager>();
  appCore = container.TryResolve<ModCatalogue>();
  gameLibrary = container.TryResolve<GameLibraryService>();
}

// No id here occurs inside another, so each line runs the commands it means.
void DebugController::AddApplicationCommands() {
  using Plain = DebugCommand<>;
  using Text = DebugCommand<std::string>;
  // The list order is also the order of the help panel, and the order in which commands run when a
  // line contains several ids.
  commandList.push_back(std::make_shared<Plain>("pages", "Show the page on top, the pages on screen and the history.",
                                                "pages", [this] { ShowPages(); }));
  commandList.push_back(std::make_shared<Plain>(
      "ads", "Show the ad state: loaded ads, the time since the last one, the banner.", "ads", [this] { ShowAds(); }));
  commandList.push_back(
      std::make_shared<Plain>("prefs", "Show the stored preferences.", "prefs", [this] { ShowPreferences(); }));
  commandList.push_back(std::make_shared<Text>(
      "set_pref", "Set a preference and save it (\"quoted\" keeps a number a string).", "set_pref <key> <value>",
      [this](const std::string& arguments) { SetPreference(arguments); }));
  commandList.push_back(std::make_shared<Plain>("locale", "Show the current language and those available.", "locale",
                                                [this] { ShowLocale(); }));
  commandList.push_back(std::make_shared<Text>("switch_lang", "Switch the interface language.", "switch_lang <code>",
                                               [this](const std::string& code) { SwitchLanguage(code); }));
  commandList.push_back(
      std::make_shared<Plain>("catalogue", "List the mods of the catalogue.", "catalogue", [this] { ShowCatalogue(); }));
  // The game library, as on the command line.
  using Action = platform::LibraryCommand::Action;
  commandList.push_back(std::make_shared<Text>("list_packs", "List the packs in the game (--json for JSON).", "list_packs [--json]",
                                               [this](const std::string& a) { RunLibrary(Action::List, a); }));
  commandList.push_back(std::make_shared<Text>("list_worlds", "List the worlds of the game (--json for JSON).",
                                               "list_worlds [--json]", [this](const std::string& a) { RunLibrary(Action::Worlds, a); }));
  commandList.push_back(std::make_shared<Text>("enable_pack", "Turn a pack on in a world, with its dependencies.",
                                               "enable_pack <pack> --world <world>",
                                               [this](const std::string& a) { RunLibrary(Action::Enable, a); }));
  commandList.push_back(std::make_shared<Text>("disable_pack", "Turn a pack off in a world.", "disable_pack <pack> --world <world>",
                                               [this](const std::string& a) { RunLibrary(Action::Disable, a); }));
  commandList.push_back(std::make_shared<Text>("remove_pack", "Take a pack out of the game, restorably (--yes when others need it).",
                                               "remove_pack <pack> [--yes]", [this](const std::string& a) { RunLibrary(Action::Remove, a); }));
  commandList.push_back(std::make_shared<Text>("restore_pack", "Put back the last removal of a pack.", "restore_pack <pack>",
                                               [this](const std::string& a) { RunLibrary(Action::Restore, a); }));
  commandList.push_back(std::make_shared<Plain>("empty_removals", "Delete the kept removals of packs for good.", "empty_removals", [this] {
    // Either the service or its library may be missing; both cases end in the same warning.
    platform::GameLibrary* library = gameLibrary ? gameLibrary->Library() : nullptr;
    if (!library) {
      engine::Log::Warning("The game library is not available");
      return;
    }
    engine::Log::Info("Removed packs deleted for good -> " + std::to_string(library->Removals().Empty()));
  }));
}

namespace {

// Strips outer spaces first and then one pair of enclosing quotes, so spaces inside the quotes
// survive. A single quote character on its own is left as it is.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

// Takes `flag` (a whole word) out of `text`; true when it was there.
bool TakeFlag(std::string& text, const std::string& flag) {
  // The added spaces let a flag at either end of the text match as a whole word, so "--yesterday"
  // is not taken for "--yes".
  std::string padded = " " + text + " ";
  std::size_t at = padded.find(" " + flag + " ");
  if (at == std::string::npos) return false;
  // Erases the space before the flag and the flag, leaving the space after it as the separator: "a
  // --yes b" becomes "a b".
  padded.erase(at, flag.size() + 1);
  text = Trimmed(padded);
  return true;
}

}  // namespace

// Turns the typed arguments into a LibraryCommand, runs it and passes its printed lines to the
// log, where the console picks them up.
void DebugController::RunLibrary(platform::LibraryCommand::Action action, const std::string& arguments) const {
  if (!gameLibrary) {
    engine::Log::Warning("The game library is not available");
    return;
  }
  platform::LibraryCommand command;
  command.action = action;
  std::string rest = Trimmed(arguments);
  // The flags come out before the world is looked for, because the world name runs to the end of
  // the text. This way "--yes" may also stand after it.
  command.json = TakeFlag(rest, "--json");
  command.confirmed = TakeFlag(rest, "--yes");
  // The space put in front lets "--world" match at the very start, and it shifts positions by one,
  // so the index found is where "--world" begins in `rest` itself. In "core --world Home" that is
  // 5: the name starts at 5 + 8 = 13, and the pack is the first 4 characters.
  std::size_t world = (" " + rest).find(" --world ");
  if (world != std::string::npos) {
    command.world = Trimmed(rest.substr(std::min(rest.size(), world + 8)));
    rest = rest.substr(0, world == 0 ? 0 : world - 1);
  }
  command.pack = Trimmed(rest);
  // Listing packs or worlds works without a name, the other actions need a pack, and turning a
  // pack on or off needs a world too.
  bool needsPack = action != platform::LibraryCommand::Action::List && action != platform::LibraryCommand::Action::Worlds;
  bool needsWorld = action == platform::LibraryCommand::Action::Enable || action == platform::LibraryCommand::Action::Disable;
  if ((needsPack && command.pack.empty()) || (needsWorld && command.world.empty())) {
    engine::Log::Error(std::string("Console command needs ") + (needsWorld ? "a pack and --world <world>" : "a pack"));
    return;
  }
  // The command writes to streams, so its text is collected here and logged line by line, each
  // line becoming a separate console entry.
  std::ostringstream out, err;
  int code = platform::RunLibraryCommand(command, gameLibrary->Library(), out, err);
  std::istringstream outLines(out.str()), errLines(err.str());
  for (std::string line; std::getline(outLines, line);) engine::Log::Info("Library -> " + line);
  for (std::string line; std::getline(errLines, line);) {
    // Error text from a command that returned 0 is logged as a warning; with any other code it is
    // an error.
    if (code == 0) {
      engine::Log::Warning("Library -> " + line);
    } else {
      engine::Log::Error("Library -> " + line);
    }
  }
  // Runs after failed and listing commands as well; only the early returns above skip it.
  gameLibrary->Refresh();
}

void DebugController::ShowPages() const {
  std::vector<std::string> onScreen;
  for (const UIPage* page : Loop().GetScene().Root().GetComponentsInChildren<UIPage>()) {
    onScreen.push_back(PageName(page));
  }
  engine::Log::Info("Page on top -> " + PageName(UIPageController::ActiveNow()));
  engine::Log::Info("Pages on screen, bottom first -> " + Joined(onScreen));
  if (!pages) {
    engine::Log::Warning("The page history is not available");
    return;
  }
  // Shows the newest HistoryShown entries. With 25 pages `first` is 5, so the line reads "... 5
  // earlier" followed by 20 names, while the count in brackets stays 25.
  const std::vector<UIPage*>& showed = pages->Showed();
  const std::size_t first = showed.size() > HistoryShown ? showed.size() - HistoryShown : 0;
  std::vector<std::string> names;
  if (first > 0) names.push_back("... " + std::to_string(first) + " earlier");
  for (std::size_t i = first; i < showed.size(); ++i) names.push_back(PageName(showed[i]));
  engine::Log::Info("Page history, oldest first (" + std::to_string(showed.size()) + ") -> " + Joined(names));
}

void DebugController::ShowAds() const {
  if (!ads) {
    engine::Log::Warning("The ads manager is not available");
    return;
  }
  for (const std::string& line : ads->DescribeState()) engine::Log::Info(line);
}

void DebugController::ShowPreferences() const {
  const nlohmann::json& values = Loop().Prefs().Values();
  if (values.empty()) engine::Log::Info("No preferences stored");
  // dump() keeps the quotes of strings, so a stored "5" can be told from the number 5.
  for (const auto& [key, value] : values.items()) engine::Log::Info("Preference " + key + " -> " + value.dump());
}

void DebugController::SetPreference(const std::string& arguments) const {
  const std::size_t space = arguments.find(' ');
  // Without a space `space` is npos and the whole text becomes the key; the value is then empty
  // and the usage error follows. Only the first space separates, so a value may contain more.
  const std::string key = arguments.substr(0, space);
  const std::string value = space == std::string::npos ? std::string() : arguments.substr(space + 1);
  if (key.empty() || value.empty()) {
    engine::Log::Error("Console command needs a key and a value -> set_pref <key> <value>");
    return;
  }
  engine::Preferences& prefs = Loop().Prefs();
  const nlohmann::json& values = prefs.Values();
  const auto stored = values.find(key);
  // Quotes force a string: "42" in quotes is no number here, and an empty pair of quotes passes
  // the check above and stores an empty string.
  const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  const std::optional<std::int32_t> number = quoted ? std::nullopt : ParseDecimal(value);
  // A key keeps the kind it has; a new one is an integer when written as one.
  const bool asInteger = stored != values.end() ? stored->is_number_integer() : number.has_value();
  // Refuses to put text into an integer key. With 3 stored, both abc and a quoted "5" end here,
  // while a plain 5 goes through. A new key never gets here, since it counts as an integer only if
  // the value parsed as one.
  if (asInteger && !number) {
    engine::Log::Error("Preference " + key + " holds an integer, got \"" + value + "\"");
    return;
  }
  if (asInteger) {
    prefs.SetInt(key, *number);
  } else {
    prefs.SetString(key, quoted ? value.substr(1, value.size() - 2) : value);
  }
  // Reads the value back from the preferences, so the message shows what they now hold, and
  // appears only when Save reports success.
  if (prefs.Save()) engine::Log::Info("Preference saved -> " + key + " = " + prefs.Values().at(key).dump());
}

void DebugController::ShowLocale() const {
  const engine::Localization& locales = Loop().Locales();
  // May be null when no locale is selected, which is shown as (none).
  const engine::Locale* current = locales.SelectedLocale();
  std::vector<std::string> codes;
  for (const auto& locale : locales.AvailableLocales()) codes.push_back(locale->code);
  engine::Log::Info("Locale -> " + (current ? current->code + " (" + current->name + ")" : std::string("(none)")));
  engine::Log::Info("Locales available -> " + Joined(codes));
}

void DebugController::SwitchLanguage(const std::string& code) const {
  engine::Localization& locales = Loop().Locales();
  // Looked up before anything changes, so an unknown code leaves both the language and the stored
  // choice alone.
  engine::Locale* locale = locales.FindLocale(code);
  if (!locale) {
    engine::Log::Warning("Unknown language code -> " + code);
    return;
  }
  // As the settings popup does: the choice is kept for the next start.
  locales.SelectLocale(locale);
  engine::Preferences& prefs = Loop().Prefs();
  prefs.SetString(LocalePreferenceKey, locale->code);
  prefs.Save();
  engine::Log::Info("Locale switched -> " + locale->code + " (" + locale->name + ")");
}

void DebugController::ShowCatalogue() const {
  // One null covers both a missing service and a service without descriptions.
  const ModDescriptionsSO* catalogue = appCore ? appCore->ModDescriptions().get() : nullptr;
  if (!catalogue) {
    engine::Log::Warning("The catalogue is not available");
    return;
  }
  engine::Log::Info("Catalogue -> " + std::to_string(catalogue->Count()) + " mods");
  // Ids are the positions from 0 to Count() - 1. A mod without a title key is listed by file name
  // alone.
  for (int id = 0; id < catalogue->Count(); ++id) {
    const ModEntry mod = catalogue->GetByID(id);
    const std::string title = mod.titleKey.empty() ? std::string() : " - " + Loop().Locales().GetString(mod.titleKey);
    engine::Log::Info("Mod " + std::to_string(id) + " -> " + std::string(mod.fileName) + title);
  }
}

// Clears the shared commands only while HELP is still the one this console made. If another
// console has been created since, its OnCreate has replaced them, the comparison fails, and they
// stay in place for it.
void DebugController::OnDestroy() {
  // The class-wide help command acts on this console; it must not outlive it.
  if (HELP && HELP == ownHelp.lock()) {
    INT_COMMAND_HERE.reset();
    SIMPLE_COMMAND_HERE.reset();
    HELP.reset();
  }
}

// Opening asks for the keyboard focus; closing also withdraws a request that has not been served
// yet.
void DebugController::OnToggleDebug() {
  showConsole = !showConsole;
  isFocused = showConsole;
}

// Lets the toggle be called by name. The string has to stay the same as the one VisitFields
// announces.
bool DebugController::InvokeMethod(std::string_view name) {
  if (name != "OnToggleDebug") return false;
  OnToggleDebug();
  return true;
}

void DebugController::VisitFields(engine::FieldVisitor& visitor) { visitor.Method("OnToggleDebug"); }

void DebugController::OnUpdate() {
  if (!engine::GetInput().GetKeyDown(engine::KeyCode::Backquote)) return;
  OnToggleDebug();
  // OnOverlay compares this with the current frame to recognise a key press already handled here.
  keyToggleFrame = engine::GetTime().frameCount;
}

void DebugController::OnOverlay(engine::OverlayUi& ui) {
  // Comes before the visibility check, but costs little after the first pass, because existing
  // styles are kept.
  InitStyles(ui);
  if (!showConsole) return;
  const engine::OverlayEvent& event = ui.CurrentEvent();
  // The same press can arrive both as input and as an overlay event. Without the frame check the
  // console would open in OnUpdate and close again here in the same frame.
  if (IsKeyDown(event) && event.keyCode == engine::KeyCode::Backquote &&
      keyToggleFrame != engine::GetTime().frameCount) {
    OnToggleDebug();
  }

  const float width = ui.ScreenWidth();
  float y0 = 0;
  if (showHelp) {
    // The outer box shows as a one pixel frame, because the inner one is inset by a pixel on each
    // side. The other panels are built the same way.
    ui.Box({0, 0, width, 100}, *borderStyle1);
    ui.Box({1, 1, width - 2, 98}, *boxStyle);
    const float labelWidth = width - 130;
    std::vector<std::string> lines;
    std::vector<float> heights;
    float total = 0;
    // Measures every line first, as the scroll view must be given the total height before any
    // label is drawn.
    for (const auto& command : commandList) {
      lines.push_back(command->commandFormat() + " - " + command->commandDescription());
      heights.push_back(std::max(RowHeight, ui.LabelHeight(labelWidth, lines.back())));
      total += heights.back();
    }
    const engine::OverlayRect viewRect{0, 0, width - 30, total};
    scroll = ui.BeginScrollView({1, 6, width - 2, 88}, scroll, viewRect);
    float y = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ui.Label({5, y, labelWidth, heights[i]}, lines[i]);
      y += heights[i];
    }
    ui.EndScrollView();
    // Moves the input line and the output below the help panel, which is 100 high.
    y0 = 100;
  }

  ui.Box({0, y0, width, 30}, *borderStyle1);
  ui.Box({1, y0 + 1, width - 2, 28}, *boxStyle);
  ui.SetBackgroundColor(engine::Color::Clear());
  // Names the control drawn next, so this must stay directly before TextField for FocusControl to
  // find it.
  ui.SetNextControlName(InputFieldName);
  input = ui.TextField({3, y0 + 5, width, 20}, input);
  if (isFocused) {
    ui.FocusControl(InputFieldName);
    // The request is served once; repeating it on each pass would keep pulling the focus back to
    // the input line.
    isFocused = false;
  }
  // Handled after TextField, so `input` holds the current text. The line is cleared whether or not
  // a command matched. Help requested here shows from the next pass on, as its panel comes earlier
  // in this method.
  if (IsKeyDown(event) && event.character == U'\n') {
    HandleInput();
    input.clear();
  }
  DrawOutput(ui, y0 + 30, width);
}

void DebugController::DrawOutput(engine::OverlayUi& ui, float top, float width) {
  if (output.empty()) return;
  const float labelWidth = width - 40;
  // A line too long for the box wraps onto rows of its own rather than shrinking out of reading.
  std::vector<float> heights;
  float total = 0;
  for (const std::string& line : output) {
    heights.push_back(std::max(RowHeight, ui.LabelHeight(labelWidth, line)));
    total += heights.back();
  }
  // Grows with the text up to OutputRows rows; the extra 12 are the margins of 6 above and below
  // the scroll view. Three single rows make 60, so the box is 72 high if OutputRows is at least 3.
  const float height = std::min(total, RowHeight * static_cast<float>(OutputRows)) + 12;
  ui.Box({0, top, width, height}, *borderStyle1);
  ui.Box({1, top + 1, width - 2, height - 2}, *boxStyle);
  const engine::OverlayRect viewRect{0, 0, width - 30, total};
  // The scroll position is set here and not in HandleInput because it depends on the wrapped
  // heights. With 300 of text and 200 visible, y becomes 100; text that fits gives 0. Clearing the
  // flag lets the user scroll back afterwards.
  if (outputToEnd) {
    // New lines came: show the latest.
    outputScroll.y = std::max(0.0f, viewRect.height - (height - 12));
    outputToEnd = false;
  }
  outputScroll = ui.BeginScrollView({1, top + 6, width - 2, height - 12}, outputScroll, viewRect);
  float y = 0;
  for (std::size_t i = 0; i < output.size(); ++i) {
    ui.Label({5, y, labelWidth, heights[i]}, output[i]);
    y += heights[i];
  }
  ui.EndScrollView();
}

void DebugController::HandleInput() {
  if (input.empty()) return;
  bool matched = false;
  std::vector<engine::LogLine> lines;
  {
    // Collects what is logged while the commands run. The block limits it to them, and the lines
    // are copied out before the capture ends. The warning for an unknown command is logged inside
    // too, so it reaches the output like any other line.
    engine::LogCapture capture;
    matched = RunCommands();
    if (!matched) engine::Log::Warning(std::string(UnknownCommandText) + input + " (help lists the commands)");
    lines = capture.Lines();
  }
  // The typed line goes in ahead of the answers, although the commands have already run by now.
  output.push_back("> " + input);
  for (const engine::LogLine& line : lines) {
    const char* mark = line.level == engine::LogLevel::Error ? "error: " : line.level == engine::LogLevel::Warning ? "warning: " : "";
    output.push_back(mark + line.text);
  }
  // Drops the oldest entries, so the newest MaxOutputLines remain.
  if (output.size() > MaxOutputLines) output.erase(output.begin(), output.end() - MaxOutputLines);
  outputToEnd = true;
}

// Runs each command whose id occurs in the line and returns whether there was one. The loop does
// not stop at the first hit.
bool DebugController::RunCommands() {
  bool matched = false;
  const std::vector<std::string> words = SplitAtSpaces(input);
  // By index, re-reading the size: a command may change the list.
  for (std::size_t i = 0; i < commandList.size(); ++i) {
    // A copy of the pointer, so the command stays alive while it runs even if it changes the list.
    const std::shared_ptr<DebugCommandBase> command = commandList[i];
    if (input.find(command->commandId()) == std::string::npos) continue;
    matched = true;
    // The command's type decides what it receives: nothing, the text after the first space, or the
    // second word as a number. A text command typed without arguments gets an empty string and has
    // to deal with that itself.
    if (const auto* plain = dynamic_cast<const DebugCommand<>*>(command.get())) {
      plain->Invoke();
    } else if (const auto* withText = dynamic_cast<const DebugCommand<std::string>*>(command.get())) {
      withText->Invoke(Arguments(input));
    } else if (const auto* withInt = dynamic_cast<const DebugCommand<int>*>(command.get())) {
      // Two spaces after the id make the second word empty, so the value is refused even if a
      // number follows. The line still counts as matched, and no unknown command warning is added
      // to this error.
      const std::optional<std::int32_t> value = words.size() > 1 ? ParseDecimal(words[1]) : std::nullopt;
      if (value) {
        withInt->Invoke(*value);
      } else {
        engine::Log::Error("Console command needs a decimal integer value -> " + command->commandFormat() +
                           ", got \"" + (words.size() > 1 ? words[1] : std::string()) + "\"");
      }
    }
  }
  return matched;
}

void DebugController::InitStyles(const engine::OverlayUi& ui) {
  auto make = [&ui](std::optional<engine::OverlayBoxStyle>& style, engine::Color colour) {
    // Each style is made once and then kept. It starts as a copy of the default box style, with
    // only the background replaced.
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
  // A width or height of zero or less gives no pixels, which also keeps a negative product from
  // turning into a huge unsigned size. Apply comes last, when size and pixels are in place.
  texture->pixels.assign(static_cast<std::size_t>(width > 0 && height > 0 ? width * height : 0), col);
  texture->Apply();
  return texture;
}

}  // namespace app
