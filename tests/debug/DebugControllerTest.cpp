/*
 * Drives the debug console through a real main loop and checks what it draws, logs and changes.
 * Rig builds a scene with one console and hooks FakeOverlay into the render phase, so a Tick runs
 * the console once per overlay event and leaves the last pass's drawing as Drawn records. Tests
 * queue keys and text through the loop's input, then read those records, the captured log or the
 * console's Output. The expected rectangles spell out the console's layout in numbers, so a change
 * of that layout has to be made here as well.
 */
#include <gtest/gtest.h>

#include "engine/Settings.h"
#include "services/library/GameLibraryService.h"
#include "support/GameFolders.h"
#include "support/TempDir.h"

#include <algorithm>
#include <string>
#include <vector>

#include "debug/DebugComponents.h"
#include "debug/DebugController.h"
#include "engine/Container.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/MainLoop.h"
#include "engine/Overlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UiComponents.h"

namespace {

using engine::Color;
using engine::KeyCode::Backquote;
using engine::KeyCode::Return;
using engine::OverlayEventType;
using engine::OverlayRect;

// The screen width the fake reports; the expected rectangles are worked out from it.
constexpr float Width = 800;

// One thing the console drew in an overlay pass.
struct Drawn {
  std::string kind;  // box, scroll, label, field
  OverlayRect rect;
  std::string text;  // label or field text
  Color background;  // box: the colour of its background texture
  OverlayRect content;
  OverlayRect in;  // label: the position of the scroll view it is drawn in
};

// Exact comparison is enough because the expected positions and sizes are small whole numbers,
// which a float holds exactly.
bool SameRect(const OverlayRect& a, const OverlayRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Stands in for the host's overlay: one pass per overlay event of the frame (layout, each key
// event, repaint), text typed this frame goes into the focused field, and what the last pass (the
// repaint) drew is kept.
class FakeOverlay : public engine::OverlayUi {
 public:
  std::vector<Drawn> drawn;
  std::string focused;
  int focusRequests = 0;

  float ScreenWidth() const override { return Width; }
  float ScreenHeight() const override { return 600; }
  engine::OverlayBoxStyle DefaultBoxStyle() const override {
    engine::OverlayBoxStyle style;
    // Box expects this padding back, which ties the styles the console draws with to this one.
    style.padding = 7;
    return style;
  }
  void Box(const OverlayRect& rect, const engine::OverlayBoxStyle& style) override {
    EXPECT_EQ(style.padding, 7) << "box styles start as copies of the default one";
    const auto& texture = *style.normalBackground;
    EXPECT_TRUE(texture.applied);
    // Only the product counts, so 2 x 2 and 4 x 1 both pass. The first pixel alone is recorded as
    // the colour of the box.
    EXPECT_EQ(texture.width * texture.height, 4);
    EXPECT_EQ(texture.pixels.size(), 4u);
    drawn.push_back({"box", rect, "", texture.pixels.at(0), {}, {}});
  }
  engine::Vec2 BeginScrollView(const OverlayRect& position, engine::Vec2 scroll, const OverlayRect& content) override {
    drawn.push_back({"scroll", position, "", {}, content, {}});
    // Labels drawn until EndScrollView carry this position, which is how HelpRows and OutputRows
    // tell the two lists apart.
    inScroll = position;
    // The offset comes back unchanged, as when nobody drags the view.
    return scroll;
  }
  void EndScrollView() override { inScroll = {}; }
  void Label(const OverlayRect& rect, std::string_view text) override {
    drawn.push_back({"label", rect, std::string(text), {}, {}, inScroll});
  }
  void SetNextControlName(std::string_view name) override { nextName = name; }
  std::string TextField(const OverlayRect& rect, const std::string& text) override {
    std::string result = text;
    // A field takes typed text only if the name set just before it is the focused one, so a
    // console that forgets to ask for focus, or to name its field, gets no text.
    if (!nextName.empty() && nextName == focused) {
      result += typed;
      // The field is drawn in at least two passes of a frame, layout and repaint. If the text were
      // not used up by the first, typing help would leave helphelp in the line.
      typed.clear();
    }
    // The name holds for one field; kept longer, it would also pass to the next one drawn.
    nextName.clear();
    drawn.push_back({"field", rect, result, {}, {}, {}});
    return result;
  }
  void FocusControl(std::string_view name) override {
    focused = name;
    ++focusRequests;
  }
  void SetBackgroundColor(Color color) override { background = color; }
  const engine::OverlayEvent& CurrentEvent() const override { return event; }

  void RunPasses(engine::MainLoop& loop) {
    std::vector<engine::OverlayEvent> events{{OverlayEventType::Layout, 0, 0}};
    for (const engine::KeyEvent& key : loop.GetInput().KeyEvents()) {
      events.push_back({key.down ? OverlayEventType::KeyDown : OverlayEventType::KeyUp, key.keyCode, key.character});
    }
    events.push_back({OverlayEventType::Repaint, 0, 0});
    typed = loop.GetInput().TextTyped();
    for (const engine::OverlayEvent& each : events) {
      event = each;
      // What a key press changed is seen through the repaint that follows it. For a frame with one
      // key down the passes are Layout, KeyDown and Repaint, and the records of the first two are
      // thrown away here.
      drawn.clear();
      loop.RunOverlayPass(*this);
    }
    // Text that no focused field took ends with its frame, as when someone types while the console
    // is hidden.
    typed.clear();
  }

  std::vector<Drawn> Of(const std::string& kind) const {
    std::vector<Drawn> found;
    for (const Drawn& d : drawn) {
      if (d.kind == kind) found.push_back(d);
    }
    return found;
  }
  // The rows of the command list (its scroll view starts at y = 6).
  std::vector<std::string> HelpRows() const {
    std::vector<std::string> rows;
    for (const Drawn& d : Of("label")) {
      // The position and the height together mark the command list; the output's view starts
      // lower, at y = 36 when the input line is at the top.
      if (d.in.y == 6 && d.in.height == 88) rows.push_back(d.text);
    }
    return rows;
  }
  // The lines of the output box under the input line.
  std::vector<std::string> OutputRows() const {
    std::vector<std::string> rows;
    for (const Drawn& d : Of("label")) {
      // Takes all labels outside the command list, so one drawn outside both scroll views would
      // show up as an extra row and fail the comparison.
      if (!(d.in.y == 6 && d.in.height == 88)) rows.push_back(d.text);
    }
    return rows;
  }
  Color background = Color::White();

 private:
  engine::OverlayEvent event;
  std::string nextName;
  std::string typed;
  OverlayRect inScroll;
};

// A scene holding one console, with the overlay pass run in the render phase as the host does.
struct Rig {
  // Declared first, so it exists before the loop and the console are built and is destroyed after
  // them.
  engine::LogCapture log;
  engine::MainLoop loop;
  FakeOverlay overlay;
  // Owned by the scene inside `loop`; valid as long as this Rig.
  app::DebugController* console;

  // Built by code, or from layout data with a button wired to the console's toggle.
  explicit Rig(bool fromLayout = false) {
    if (fromLayout) {
      engine::ComponentRegistry registry;
      engine::RegisterUiComponents(registry);
      app::RegisterDebugComponents(registry);
      engine::LayoutLoader loader(registry);
      engine::Container container;
      loader.LoadText(R"({"objects": [
        {"name": "Console", "components": [{"type": "DebugController"}]},
        {"name": "Toggle", "components": [{"type": "Button", "onClick": [{"target": "Console", "method": "OnToggleDebug"}]}]}
      ]})",
                      "console.json", loop.GetScene(), container);
      console = loop.GetScene().Find("Console")->GetComponent<app::DebugController>();
    } else {
      console = &loop.GetScene().Root().CreateChild("Console").AddComponent<app::DebugController>();
    }
    // The hook keeps this Rig's address, so a Rig must stay where it was built and must not be
    // copied or moved.
    loop.AddFrameHook(engine::FramePhase::Render, [this] { overlay.RunPasses(loop); });
    // Runs a first frame without input, so the check that nothing is drawn at the start looks at a
    // frame that really ran.
    loop.Tick();
  }
  void Press(int key, char32_t character = 0) {
    loop.GetInput().QueueKeyDown(key, character);
    loop.Tick();
    // The release is queued after the frame and so arrives with the next one. Two presses in a row
    // therefore give down, then up and down, and the second counts as a new press.
    loop.GetInput().QueueKeyUp(key);
  }
  void Type(const std::string& text) {
    loop.GetInput().QueueText(text);
    loop.Tick();
  }
  void Enter(const std::string& line) {
    // Text and Return go in two frames, so the line is complete before Return arrives.
    Type(line);
    Press(Return, U'\n');
  }
  std::vector<std::string> Lines(engine::LogLevel level) const {
    std::vector<std::string> found;
    for (const engine::LogLine& line : log.Lines()) {
      if (line.level == level) found.push_back(line.text);
    }
    return found;
  }
};

// The input line: frame box, inner box, then the field, at the top y0.
void ExpectInputLineAt(const FakeOverlay& overlay, float y0, const std::string& text) {
  std::vector<Drawn> boxes = overlay.Of("box");
  // The frame box is known by its top and its height of 30. The inner box has to be the very next
  // one drawn, because a later box covers an earlier one.
  auto at = std::find_if(boxes.begin(), boxes.end(), [&](const Drawn& d) { return d.rect.y == y0 && d.rect.height == 30; });
  // A failed ASSERT leaves this helper before the iterators are dereferenced, but the calling test
  // goes on.
  ASSERT_TRUE(at != boxes.end() && at + 1 != boxes.end()) << "no input line at " << y0;
  const Drawn& frame = *at;
  const Drawn& inner = *(at + 1);
  EXPECT_TRUE(SameRect(frame.rect, {0, y0, Width, 30}));
  EXPECT_EQ(frame.background, (Color{0, 1, 0, 1}));
  // One unit smaller on each side, 798 x 28 inside 800 x 30, so the green frame shows as a thin
  // border around the black.
  EXPECT_TRUE(SameRect(inner.rect, {1, y0 + 1, Width - 2, 28}));
  EXPECT_EQ(inner.background, Color::Black());
  std::vector<Drawn> fields = overlay.Of("field");
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_TRUE(SameRect(fields[0].rect, {3, y0 + 5, Width, 20}));
  EXPECT_EQ(fields[0].text, text);
  // The last background colour set in the frame; a clear one lets the black box show through the
  // field.
  EXPECT_EQ(overlay.background, Color::Clear());
}

TEST(DebugController, BackquoteAndToggleControlOpenAndCloseOnce) {
  struct Case {
    const char* name;
    bool fromLayout;
    void (*toggle)(Rig&);
  };
  const Case cases[] = {
      {"backquote key", false, [](Rig& rig) { rig.Press(Backquote, U'`'); }},
      {"control wired to OnToggleDebug in layout data", true, [](Rig& rig) {
         rig.loop.GetScene().Find("Toggle")->GetComponent<engine::Button>()->onClick.Invoke();
         // The handler is invoked outside a frame, so a tick has to follow before the overlay can
         // show the result; Press brings its own.
         rig.loop.Tick();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.fromLayout);
    EXPECT_TRUE(rig.overlay.drawn.empty()) << "hidden at start";
    c.toggle(rig);
    // The line must be empty also after the key press: the backquote that opens the console leaves
    // no character in it.
    ExpectInputLineAt(rig.overlay, 0, "");
    // Counted over all passes of the frame, so a console that asked for focus in each pass would
    // fail.
    EXPECT_EQ(rig.overlay.focusRequests, 1) << "opening asks for focus";
    EXPECT_EQ(rig.overlay.focused, "InputField");
    rig.loop.Tick();
    EXPECT_FALSE(rig.overlay.drawn.empty()) << "stays open";
    c.toggle(rig);
    EXPECT_TRUE(rig.overlay.drawn.empty()) << "closed again";
  }
}

TEST(DebugController, HelpListsTheCommandsInOrderAboveTheInputLine) {
  Rig rig;
  rig.Press(Backquote, U'`');
  rig.Enter("help");
  // The first request came from opening the console, the second from running the line.
  EXPECT_EQ(rig.overlay.focusRequests, 2) << "the line is focused again after help";

  std::vector<Drawn> boxes = rig.overlay.Of("box");
  // Each of the three areas is drawn as an outer and an inner box, which makes six.
  ASSERT_EQ(boxes.size(), 6u) << "the list, the line, and the output box echoing the line";
  EXPECT_TRUE(SameRect(boxes[0].rect, {0, 0, Width, 100}));
  EXPECT_EQ(boxes[0].background, (Color{0, 1, 0, 1}));
  EXPECT_TRUE(SameRect(boxes[1].rect, {1, 1, Width - 2, 98}));
  EXPECT_EQ(boxes[1].background, Color::Black());
  const std::vector<std::string> rows = {
      "int_command_here <value> - Example command with int parameter.",
      "simple_command_here - Example command with no parameter.",
      "help - Show a list of commands.",
      "pages - Show the page on top, the pages on screen and the history.",
      "ads - Show the ad state: loaded ads, the time since the last one, the banner.",
      "prefs - Show the stored preferences.",
      "set_pref <key> <value> - Set a preference and save it (\"quoted\" keeps a number a string).",
      "locale - Show the current language and those available.",
      "switch_lang <code> - Switch the interface language.",
      "catalogue - List the mods of the catalogue.",
      "list_packs [--json] - List the packs in the game (--json for JSON).",
      "list_worlds [--json] - List the worlds of the game (--json for JSON).",
      "enable_pack <pack> --world <world> - Turn a pack on in a world, with its dependencies.",
      "disable_pack <pack> --world <world> - Turn a pack off in a world.",
      "remove_pack <pack> [--yes] - Take a pack out of the game, restorably (--yes when others need it).",
      "restore_pack <pack> - Put back the last removal of a pack.",
      "empty_removals - Delete the kept removals of packs for good.",
  };
  std::vector<Drawn> scrolls = rig.overlay.Of("scroll");
  ASSERT_EQ(scrolls.size(), 2u);
  EXPECT_TRUE(SameRect(scrolls[0].rect, {1, 6, Width - 2, 88}));
  // The 17 rows of 20 make the content 340 high against a view of 88, so the list has to scroll.
  EXPECT_TRUE(SameRect(scrolls[0].content, {0, 0, Width - 30, 20.0f * static_cast<float>(rows.size())}));

  std::vector<Drawn> labels = rig.overlay.Of("label");
  ASSERT_EQ(rig.overlay.HelpRows(), rows);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The list is drawn before the output, so the first labels are its rows and labels[i] belongs
    // to rows[i]. The comparison above has already made sure that there are enough of them.
    EXPECT_TRUE(SameRect(labels[i].rect, {5, 20.0f * static_cast<float>(i), Width - 130, 20}));
  }
  // The open list is 100 high and pushes the input line down by just that.
  ExpectInputLineAt(rig.overlay, 100, "");
  EXPECT_EQ(rig.overlay.OutputRows(), std::vector<std::string>{"> help"});

  rig.Press(Backquote, U'`');
  rig.Press(Backquote, U'`');
  EXPECT_EQ(rig.overlay.HelpRows().size(), rows.size()) << "the list stays once opened";
  ExpectInputLineAt(rig.overlay, 100, "");
}

TEST(DebugController, ReturnRunsEveryCommandWhoseIdOccursInTheLine) {
  struct Case {
    std::string line;
    std::vector<std::string> info;
    bool error;
    bool help;
  };
  const std::string intLine = "Command with int parameter called. Int value: ";
  const std::string simpleLine = "Command with no parameter called.";
  // Ids are found as plain, case-sensitive substrings: xxhelpxx runs help, Help runs nothing, and
  // a line with two ids runs both commands. The value must be a whole decimal integer after a
  // single space, so 4x2 and a second space are refused, and 2147483648 is one more than a 32-bit
  // int can hold. A refused value does not stop the other command in the line.
  const Case cases[] = {
      {"int_command_here 42", {intLine + "42"}, false, false},
      {"int_command_here -7", {intLine + "-7"}, false, false},
      {"int_command_here 42 simple_command_here", {intLine + "42", simpleLine}, false, false},
      {"simple_command_here help", {simpleLine}, false, true},
      {"xxhelpxx", {}, false, true},
      {"nothing to see", {}, false, false},
      {"", {}, false, false},
      {"Help", {}, false, false},
      // Without a usable integer the int command does nothing but log an error.
      {"int_command_here", {}, true, false},
      {"int_command_here abc", {}, true, false},
      {"int_command_here 4x2", {}, true, false},
      {"int_command_here  42", {}, true, false},
      {"int_command_here 2147483648", {}, true, false},
      {"int_command_here abc simple_command_here", {simpleLine}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    Rig rig;
    rig.Press(Backquote, U'`');
    rig.Enter(c.line);
    std::vector<std::string> info;
    for (const std::string& line : rig.Lines(engine::LogLevel::Info)) {
      // Compares the lines of the two example commands and leaves aside whatever else is logged at
      // this level.
      if (line.starts_with("Command with")) info.push_back(line);
    }
    EXPECT_EQ(info, c.info);
    // The capture covers the Rig's whole life, so an error logged while the console was built
    // would be counted too.
    std::vector<std::string> errors = rig.Lines(engine::LogLevel::Error);
    EXPECT_EQ(errors.size(), c.error ? 1u : 0u);
    if (c.error && !errors.empty()) {
      EXPECT_NE(errors[0].find("int_command_here <value>"), std::string::npos);
    }
    // The size comes from the console itself, so a new command needs no change here; the full
    // texts are checked in the help test.
    EXPECT_EQ(rig.overlay.HelpRows().size(), c.help ? rig.console->commandList.size() : 0u);
    ExpectInputLineAt(rig.overlay, c.help ? 100.0f : 0.0f, "");
  }
}

// Under the input line the console shows each line entered and everything it logged, with
// warnings and errors marked; a line that names no command says so.
TEST(DebugController, OutputBoxShowsWhatEachLineLogged) {
  struct Case {
    std::string line;
    std::vector<std::string> output;
  };
  const Case cases[] = {
      {"simple_command_here", {"> simple_command_here", "Command with no parameter called."}},
      {"int_command_here 7 simple_command_here",
       {"> int_command_here 7 simple_command_here", "Command with int parameter called. Int value: 7",
        "Command with no parameter called."}},
      {"nothing to see", {"> nothing to see", "warning: Unknown console command -> nothing to see (help lists the commands)"}},
      {"Help", {"> Help", "warning: Unknown console command -> Help (help lists the commands)"}},
      {"int_command_here abc",
       {"> int_command_here abc",
        "error: Console command needs a decimal integer value -> int_command_here <value>, got \"abc\""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    Rig rig;
    rig.Press(Backquote, U'`');
    rig.Enter(c.line);
    // The same lines are expected twice, once as the console stores them and once as it draws
    // them, so a fault in either shows on its own.
    EXPECT_EQ(rig.console->Output(), c.output);
    EXPECT_EQ(rig.overlay.OutputRows(), c.output);
    if (c.output.empty()) {
      // The two boxes left are the frame and the inside of the input line.
      EXPECT_EQ(rig.overlay.Of("box").size(), 2u) << "no output box without output";
      continue;
    }
    std::vector<Drawn> boxes = rig.overlay.Of("box");
    ASSERT_EQ(boxes.size(), 4u);
    // Rows of 20 plus 12 for the margins: one line gives 32, three lines give 72.
    const float height = 20.0f * static_cast<float>(c.output.size()) + 12;
    EXPECT_TRUE(SameRect(boxes[2].rect, {0, 30, Width, height})) << "right under the input line";
    EXPECT_TRUE(SameRect(boxes[3].rect, {1, 31, Width - 2, height - 2}));
  }
}

TEST(DebugController, OutputKeepsTheLatestLinesInView) {
  Rig rig;
  rig.Press(Backquote, U'`');
  // Each round adds two lines, the echo and the command's answer, so 120 rounds make 240.
  for (int i = 0; i < 120; ++i) rig.Enter("int_command_here " + std::to_string(i));
  const std::vector<std::string>& output = rig.console->Output();
  ASSERT_EQ(output.size(), app::DebugController::MaxOutputLines);
  EXPECT_EQ(output.back(), "Command with int parameter called. Int value: 119");
  // Rounds 20 to 119 are left, 100 rounds of two lines, so 200 lines are kept and the oldest 40
  // are gone. The cut falls between rounds, which is why the first line kept is an echo.
  EXPECT_EQ(output.front(), "> int_command_here 20");
  std::vector<Drawn> scrolls = rig.overlay.Of("scroll");
  ASSERT_EQ(scrolls.size(), 1u);
  const float visible = 20.0f * static_cast<float>(app::DebugController::OutputRows);
  // The view stops growing at OutputRows rows while its content goes on to all the lines kept, 200
  // x 20 = 4000 high. It starts at 36, which is 6 below the top of the output box at 30.
  EXPECT_TRUE(SameRect(scrolls[0].rect, {1, 36, Width - 2, visible}));
  EXPECT_EQ(scrolls[0].content.height, 20.0f * static_cast<float>(output.size()));
}

// The commands that look into the application, on a console whose loop has languages and
// preferences but no application around it.
TEST(DebugController, ApplicationCommands) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> expected;  // each occurs in some output line
    std::string locale;                 // selected afterwards
    std::string prefs;                  // the stored preferences afterwards
  };
  // Besides the output, each case names the state left behind, so a refused command must also have
  // changed nothing: after "set_pref sound abc" the stored 0 is still there. Quotes decide between
  // number and string: 0 is stored as a number, "1" in quotes as a string, and a file name, being
  // no number, is a string without them.
  const Case cases[] = {
      {{"locale"}, {"Locale -> en (English)", "Locales available -> en, ru"}, "en", "{}"},
      {{"switch_lang ru", "locale"}, {"Locale switched -> ru (Russian)", "Locale -> ru (Russian)"}, "ru",
       R"({"locale":"ru"})"},
      {{"switch_lang xx"}, {"warning: Unknown language code -> xx"}, "en", "{}"},
      {{"set_pref sound 0", "set_pref sound abc", "prefs"},
       {"Preference saved -> sound = 0", "error: Preference sound holds an integer, got \"abc\"",
        "Preference sound -> 0"},
       "en", R"({"sound":0})"},
      {{"set_pref IsAdmobNpa \"1\"", "set_pref lastModName 01_GlowTorches.mcaddon"},
       {"Preference saved -> IsAdmobNpa = \"1\"", "Preference saved -> lastModName = \"01_GlowTorches.mcaddon\""}, "en",
       R"({"IsAdmobNpa":"1","lastModName":"01_GlowTorches.mcaddon"})"},
      {{"set_pref sound"}, {"error: Console command needs a key and a value -> set_pref <key> <value>"}, "en", "{}"},
      {{"prefs"}, {"No preferences stored"}, "en", "{}"},
      {{"pages"}, {"Page on top -> (none)", "warning: The page history is not available"}, "en", "{}"},
      {{"ads"}, {"warning: The ads manager is not available"}, "en", "{}"},
      {{"catalogue"}, {"warning: The catalogue is not available"}, "en", "{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    // A new loop for each case, so a language or preference set by one does not show in the next.
    Rig rig;
    engine::Localization& locales = rig.loop.Locales();
    engine::Locale& en = locales.AddLocale("en", "English");
    locales.AddLocale("ru", "Russian");
    locales.SetDefaultLocale(&en);
    // Selected directly and not through the console, so no locale preference is stored and the
    // cases can expect {}.
    locales.SelectLocale(&en);
    rig.Press(Backquote, U'`');
    for (const std::string& line : c.lines) rig.Enter(line);
    for (const std::string& fragment : c.expected) {
      const std::vector<std::string>& output = rig.console->Output();
      // The fragment may occur in any line, since the output also holds the echo of each line
      // entered.
      EXPECT_TRUE(std::any_of(output.begin(), output.end(),
                              [&](const std::string& line) { return line.find(fragment) != std::string::npos; }))
          << "no output line holds: " << fragment;
    }
    ASSERT_NE(locales.SelectedLocale(), nullptr);
    EXPECT_EQ(locales.SelectedLocale()->code, c.locale);
    // Compared as JSON text, so the type of a value counts as well: 0 and "0" would differ.
    EXPECT_EQ(rig.loop.Prefs().Values().dump(), c.prefs);
  }
}

// The console's library commands are the command line's, on the application's library.
TEST(DebugController, LibraryCommandsActOnTheGameFolder) {
  testsupport::TempDir temp;
  testsupport::GameFolder game(temp / "com.mojang");
  // This pack needs the one with the second id, Mobs Art. The link is what makes one enable_pack
  // turn on both packs, and what makes the removal of Mobs Art be refused.
  game.AddPack({.type = "behavior", .folder = "Mobs", .uuid = testsupport::TestUuid(1), .name = "Mobs Galore",
                .dependencies = {testsupport::TestUuid(2)}});
  game.AddPack({.type = "resource", .folder = "Art", .uuid = testsupport::TestUuid(2), .name = "Mobs Art"});
  game.AddWorld("w1", "First World");
  engine::Settings settings;
  settings.Set("game.dataFolder", game.Root().string());
  app::GameLibraryService service(settings, temp / "data");
  int changes = 0;
  service.OnChanged.AddListener([&] { ++changes; });
  Rig rig;
  engine::Container container;
  container.BindInstance<app::GameLibraryService>(service);
  // Rig binds no services, so the console is given the library service by hand, after it was
  // created.
  rig.console->Inject(container);
  rig.Press(Backquote, U'`');
  // The order of the lines matters. Mobs Art is refused while Mobs Galore still needs it, then
  // Mobs Galore is removed, and empty_removals finds that single removal, hence the 1 at the end.
  // Names with spaces are entered without quotes, and the world is given once by its name and once
  // by its folder.
  rig.Enter("enable_pack Mobs Galore --world First World");
  rig.Enter("enable_pack Nothing --world w1");
  rig.Enter("enable_pack Mobs Galore");
  rig.Enter("list_packs --json");
  rig.Enter("remove_pack Mobs Art");
  rig.Enter("list_worlds");
  rig.Enter("remove_pack Mobs Galore");
  rig.Enter("empty_removals");
  const std::vector<std::string>& output = rig.console->Output();
  for (const std::string fragment :
       {"Library -> turned on \"Mobs Galore\" 1.0.0 (behavior) in \"First World\"", "Library -> turned on \"Mobs Art\"",
        "error: Library -> refused: no pack \"Nothing\"", "error: Console command needs a pack and --world <world>",
        "\"worlds\": [", "error: Library -> refused: \"Mobs Art\" 1.0.0 (resource) is needed by \"Mobs Galore\"",
        "Library -> w1\tFirst World\t", "Library -> removed \"Mobs Galore\" 1.0.0 (behavior), restorable",
        "Removed packs deleted for good -> 1"}) {
    EXPECT_TRUE(std::any_of(output.begin(), output.end(), [&](const std::string& line) { return line.find(fragment) != std::string::npos; }))
        << "no output line holds: " << fragment;
  }
  // The list of resource packs concerns Mobs Art, which no enable_pack line named: it was turned
  // on as a dependency.
  EXPECT_TRUE(std::filesystem::exists(game.WorldFolder("w1") / "world_resource_packs.json"));
  // Asks only that listeners were told at all; the number of times is left open.
  EXPECT_GT(changes, 0);
}

TEST(DebugController, LineKeepsItsTextWhileHidden) {
  Rig rig;
  rig.Press(Backquote, U'`');
  rig.Type("simple_command_here");
  // Closes the console, and the next press opens it again; neither press may add a character to
  // the line.
  rig.Press(Backquote, U'`');
  rig.Press(Backquote, U'`');
  ExpectInputLineAt(rig.overlay, 0, "simple_command_here");
  // The kept text is more than a display: Return still runs it as a command.
  rig.Press(Return, U'\n');
  EXPECT_TRUE(rig.log.Contains(engine::LogLevel::Info, "Command with no parameter called."));
}

TEST(DebugController, RegisteredForLayoutData) {
  engine::ComponentRegistry registry;
  app::RegisterDebugComponents(registry);
  // A null result and a component of another type both become null in the cast, so either fails
  // the check.
  EXPECT_NE(dynamic_cast<app::DebugController*>(registry.Create("DebugController").get()), nullptr);
}

}  // namespace
