// The overlay pass (Dear ImGui facade) and the overlay layers above the canvas.
#include <gtest/gtest.h>

#include <array>

#include "HostTestSupport.h"
#include "app/UiQuery.h"
#include "debug/DebugController.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Overlay.h"
#include "engine/ui/UiSystem.h"
#include "host/fixtures/FixtureComponents.h"

namespace {

using engine::OverlayEventType;

// Draws a boxed, focused text field like a console line and keeps what each pass saw.
class OverlayProbe : public engine::Component {
 public:
  // Gets one entry per OnOverlay call, in call order, so after a tick it lists the passes that
  // tick made. The fixture empties it after its own first tick.
  std::vector<engine::OverlayEvent> events;
  // Holds the field's content between passes: each pass hands it to the text field and stores what
  // comes back, so edits add up from one pass to the next.
  std::string text;
  std::vector<std::string> submitted;
  // A one-shot request: the next pass asks for the focus and resets it, so later passes show
  // whether the field keeps the focus without being asked again.
  bool focus = true;

 protected:
  // Runs once per event. The event is recorded before anything is drawn, and the line feed is
  // looked at after the text field has had its turn, so a submitted line holds everything typed
  // ahead of Return.
  void OnOverlay(engine::OverlayUi& ui) override {
    const engine::OverlayEvent& event = ui.CurrentEvent();
    events.push_back(event);
    // The texture is made in the first pass and kept for later ones. Its pixel count has to match
    // its size, 2 x 2 = 4, and the pixels are filled in before Apply.
    if (!green) {
      green = std::make_shared<engine::OverlayTexture>();
      green->width = green->height = 2;
      green->pixels.assign(4, engine::Color{0, 1, 0, 1});
      green->Apply();
    }
    engine::OverlayBoxStyle style = ui.DefaultBoxStyle();
    style.normalBackground = green;
    ui.Box({0, 0, ui.ScreenWidth(), 30}, style);
    // Comes after the box and before the field, so the box is submitted with its green background
    // and only what follows gets the transparent one.
    ui.SetBackgroundColor({0, 0, 0, 0});
    // Names the control that follows, so it has to stand directly before the text field.
    // FocusControl below and the tests' FocusedControl checks use the same string.
    ui.SetNextControlName("InputField");
    text = ui.TextField({3, 5, ui.ScreenWidth(), 20}, text);
    if (focus) {
      ui.FocusControl("InputField");
      focus = false;
    }
    // Submitting goes by the character, not the key code: a Return press counts here because the
    // tests queue it with a line feed. Clearing the text makes the next pass start from an empty
    // field.
    if (event.type == OverlayEventType::KeyDown && event.character == U'\n') {
      submitted.push_back(text);
      text.clear();
    }
  }

 private:
  std::shared_ptr<engine::OverlayTexture> green;
};

// Joins a bare main loop to a host, with no application in between, so the probe's component is
// what draws on the overlay. A test queues input, ticks the loop once and then reads the probe or
// a captured picture.
class OverlayPassTest : public testing::Test {
 protected:
  OverlayPassTest() : host(Options()) {
    // The component is created in the loop's scene and the fixture only keeps a pointer to it,
    // which is good for as long as that scene keeps the object.
    probe = &loop.GetScene().Root().CreateChild("Console").AddComponent<OverlayProbe>();
    host.Attach(loop, nullptr);
    loop.Tick();  // the first pass focuses the field
    // Drops the events of the focusing tick, so a test can compare the list from index 0.
    probe->events.clear();
  }
  // Detaches while both members still exist. They are destroyed after this body, the loop before
  // the host, because the loop is declared later.
  ~OverlayPassTest() override { host.Detach(); }
  static host::HostOptions Options() {
    host::HostOptions options;
    // The pictures are sampled at fixed points, so the size matters: a width of 320 leaves 20
    // pixels to the right of the 300-wide rows used below, where text running over would show up.
    options.width = 320;
    options.height = 480;
    return options;
  }
  engine::Input& Input() { return loop.GetInput(); }

  host::Host host;
  engine::MainLoop loop;
  OverlayProbe* probe = nullptr;
};

// Both inputs are queued before a single tick, so one frame has to split them up: four characters
// and a Return give five KeyDown passes between one Layout and one Repaint, seven in all.
TEST_F(OverlayPassTest, RunsOnePassPerEventAndTheFocusedFieldTakesTyping) {
  Input().QueueText("help");
  Input().QueueKeyDown(engine::KeyCode::Return, U'\n');
  loop.Tick();
  std::vector<std::pair<OverlayEventType, char32_t>> seen;
  for (const auto& e : probe->events) seen.emplace_back(e.type, e.character);
  std::vector<std::pair<OverlayEventType, char32_t>> expected = {
      {OverlayEventType::Layout, 0},       {OverlayEventType::KeyDown, U'h'}, {OverlayEventType::KeyDown, U'e'},
      {OverlayEventType::KeyDown, U'l'},   {OverlayEventType::KeyDown, U'p'}, {OverlayEventType::KeyDown, U'\n'},
      {OverlayEventType::Repaint, 0}};
  EXPECT_EQ(seen, expected);
  // Index 5 is the Return: 0 is the Layout pass and 1 to 4 are the letters of "help".
  EXPECT_EQ(probe->events[5].keyCode, engine::KeyCode::Return);
  EXPECT_EQ(probe->submitted, std::vector<std::string>{"help"});
  EXPECT_EQ(probe->text, "");
  // The focus was requested once, in the fixture's first tick, so this shows that it survives
  // typing and submitting.
  EXPECT_EQ(host.Overlay().FocusedControl(), "InputField");
}

// The steps share one field, so each expected text builds on the text and caret position the step
// before left behind. Reordering or removing a step changes the results after it.
TEST_F(OverlayPassTest, EditingKeysAndTheConsoleToggleKey) {
  // An empty string means nothing is typed and key 0 means no key is pressed. With both present,
  // the text is queued ahead of the key and one tick handles the two.
  struct Step {
    std::string typed;
    int key;
    std::string expected;
  };
  // From "hexp", Backspace gives "hex", Left puts the caret before the x and "l" makes "helx". The
  // backquote leaves no trace. The two bytes C3 A9 go in as one character, Home and Delete take
  // the h, and after End and Left one Backspace removes both bytes again, leaving "elx".
  for (const Step& step : {Step{"hexp", 0, "hexp"}, Step{"", engine::KeyCode::Backspace, "hex"},
                           Step{"", engine::KeyCode::Left, "hex"}, Step{"l", 0, "helx"},
                           Step{"`", engine::KeyCode::Backquote, "helx"}, Step{"\xC3\xA9", 0, "hel\xC3\xA9x"},
                           Step{"", engine::KeyCode::Home, "hel\xC3\xA9x"}, Step{"", engine::KeyCode::Delete, "el\xC3\xA9x"},
                           Step{"", engine::KeyCode::End, "el\xC3\xA9x"}, Step{"", engine::KeyCode::Left, "el\xC3\xA9x"},
                           Step{"", engine::KeyCode::Backspace, "elx"}}) {
    if (!step.typed.empty()) Input().QueueText(step.typed);
    if (step.key) Input().QueueKeyDown(step.key);
    loop.Tick();
    EXPECT_EQ(probe->text, step.expected) << "after typing '" << step.typed << "' and key " << step.key;
  }
}

// The probe's box covers the rows from 0 to 30. The point (100, 2) lies in it and above the text
// field, which starts at 5, so it shows plain green; (100, 60) lies under the box and must show
// none.
TEST_F(OverlayPassTest, DrawsItsBoxesAboveEverything) {
  loop.Tick();
  host::Picture picture = host.Capture();
  engine::Color top = picture.At(100, 2);
  EXPECT_NEAR(top.g, 1.0f, 0.02f);
  EXPECT_NEAR(top.r, 0.0f, 0.02f);
  engine::Color below = picture.At(100, 60);
  EXPECT_NEAR(below.g, 0.0f, 0.02f);
}

// Two overlay rows of 300 x 20: one line that fits, one a little longer than the row (one that
// is far longer wraps, see ConsoleOnTheHostTest).
class OverlayRows : public engine::Component {
 public:
  static constexpr float Top[2] = {100, 160};
  std::string lines[2] = {"help - Show a list of commands.", "help - Show a list of all the commands there."};

 protected:
  void OnOverlay(engine::OverlayUi& ui) override {
    for (int i = 0; i < 2; ++i) ui.Label({0, Top[i], 300, 20}, lines[i]);
  }
};

// The box around the bright pixels of one row: {left, right, top, bottom}, or all -1.
std::array<int, 4> InkOf(const host::Picture& picture, int top, int height) {
  // -1 stands for "nothing found yet" and is what the caller gets for a row without bright pixels.
  std::array<int, 4> box{-1, -1, -1, -1};
  for (int y = top; y < top + height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      engine::Color c = picture.At(x, y);
      // The three channels add up to 3 for white, so a pixel counts from half of that. Pure green
      // adds up to 1 and is not ink, so the probe's box could not be mistaken for text.
      if (c.r + c.g + c.b < 1.5f) continue;
      // Rows are walked from the top, so the first row with ink is the top edge and the latest one
      // the bottom edge, while left and right need a comparison over all the rows.
      if (box[0] < 0 || x < box[0]) box[0] = x;
      box[1] = std::max(box[1], x);
      if (box[2] < 0) box[2] = y;
      box[3] = y;
    }
  }
  return box;
}

TEST_F(OverlayPassTest, ALabelTooLongForItsRowDrawsSmallerInsideIt) {
  loop.GetScene().Root().CreateChild("Rows").AddComponent<OverlayRows>();
  loop.Tick();
  host::Picture picture = host.Capture();
  std::array<int, 4> fits = InkOf(picture, 100, 20);
  std::array<int, 4> tooLong = InkOf(picture, 160, 20);
  ASSERT_GE(fits[0], 0);
  ASSERT_GE(tooLong[0], 0);
  EXPECT_LT(fits[1], 300);
  EXPECT_LT(tooLong[1], 300);
  EXPECT_GT(tooLong[1], fits[1]) << "the long line runs on past where the short one ends";
  // Smaller: less width for each letter (both lines are made of the same letters).
  const auto& rows = OverlayRows{};
  float fitsPerLetter = static_cast<float>(fits[1] - fits[0]) / static_cast<float>(rows.lines[0].size());
  float longPerLetter = static_cast<float>(tooLong[1] - tooLong[0]) / static_cast<float>(rows.lines[1].size());
  EXPECT_LT(longPerLetter, fitsPerLetter * 0.97f) << "the long line is drawn smaller, not cut";
}

// The developer console on the real overlay, driven by keys as the window delivers them: a
// backquote press comes with its typed "`", Return with its line feed.
class ConsoleOnTheHostTest : public testing::Test {
 protected:
  ConsoleOnTheHostTest() : host(host::HostOptions{}) {
    // The console component stands in the scene before the host is attached and the first tick
    // runs, so that tick already includes it. The console stays hidden until a backquote is
    // pressed.
    loop.GetScene().Root().CreateChild("DebugConsole").AddComponent<app::DebugController>();
    host.Attach(loop, nullptr);
    loop.Tick();
  }
  ~ConsoleOnTheHostTest() override { host.Detach(); }
  engine::Input& Input() { return loop.GetInput(); }
  // The key and its character are queued before the same tick, so the console meets both in one
  // frame and has to treat them as one toggle without typing the character.
  void Backquote() {
    Input().QueueKeyDown(engine::KeyCode::Backquote);
    Input().QueueText("`");
    loop.Tick();
  }
  void Type(const std::string& text) {
    Input().QueueText(text);
    loop.Tick();
  }
  void Return() {
    Input().QueueKeyDown(engine::KeyCode::Return, U'\n');
    loop.Tick();
  }
  // Rows (at x 10) of the console's green frame in the picture, from the top.
  std::vector<int> GreenRows() {
    // Takes a new picture at each call, so the rows belong to the last tick.
    host::Picture picture = host.Capture();
    std::vector<int> rows;
    for (int y = 0; y < 200; ++y) {
      engine::Color c = picture.At(10, y);
      // The narrow limits accept only nearly pure green, so text and blended pixels are left out.
      if (c.g > 0.9f && c.r < 0.1f && c.b < 0.1f) rows.push_back(y);
    }
    return rows;
  }

  // Declared first, so it is constructed before the host and the loop and destroyed after them.
  engine::LogCapture log;
  host::Host host;
  engine::MainLoop loop;
};

TEST_F(ConsoleOnTheHostTest, KeysOpenTheConsoleRunCommandsAndShowTheList) {
  // At x 10 only the one-pixel top and bottom edges of each frame are green.
  const std::vector<int> lineOnly = {0, 29};
  // Once a line has run, the output box starts right under the input line (its bottom edge lies
  // below the rows looked at).
  const std::vector<int> listAndLine = {0, 99, 100, 129, 130};
  ASSERT_TRUE(GreenRows().empty()) << "hidden at start";
  Backquote();
  EXPECT_EQ(GreenRows(), lineOnly);

  // Closing and opening again in the middle of a line neither types the backquote nor loses the text.
  Type("int_command_here 4");
  // The line now holds "int_command_here 4" without a Return. It has to survive one toggle that
  // hides the console and another that shows it.
  Backquote();
  EXPECT_TRUE(GreenRows().empty());
  Backquote();
  Type("2");
  Return();
  // 42 can only come from the "4" typed before closing joined to the "2" typed after reopening. A
  // lost text or a typed backquote would give another value or the integer error counted next.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Command with int parameter called. Int value: 42"));
  EXPECT_EQ(log.Count("Console command needs a decimal integer"), 0u);

  Type("help");
  Return();
  // Rows 0 and 99 are the edges of the 100-high list, 100 and 129 those of the 30-high input line
  // now pushed below it, and 130 is the top of the output box.
  EXPECT_EQ(GreenRows(), listAndLine);
  EXPECT_EQ(host.Overlay().FocusedControl(), "InputField");

  Type("int_command_here seven");
  Return();
  EXPECT_EQ(log.Count("Console command needs a decimal integer value -> int_command_here <value>, got \"seven\""), 1u);
  // The count is still the one from the run with 42, so the command was not called for "seven".
  EXPECT_EQ(log.Count("Command with int parameter called."), 1u) << "a non-number changes nothing";
  EXPECT_EQ(GreenRows(), listAndLine) << "the list stays";
}

// A line far too long for the console's box wraps onto rows of its own at a size that still
// reads, instead of shrinking into a smudge on one row.
TEST_F(ConsoleOnTheHostTest, ALongLineWrapsAtAReadableSize) {
  Backquote();
  std::string line = "no_such_command";
  while (line.size() < 300) line += " WORD";
  Type(line);
  Return();
  std::vector<int> rows = GreenRows();
  // The input line's frame (0, 29), then the output box's top edge at 30 and its bottom edge.
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[2], 30);
  EXPECT_GT(rows[3] - rows[2], 2 * 20 + 12) << "the two lines (the command, its warning) kept one row each";
  host::Picture picture = host.Capture();
  std::array<int, 4> ink = InkOf(picture, 37, 18);  // the first row of the box
  ASSERT_GE(ink[2], 0);
  EXPECT_GE(ink[3] - ink[2] + 1, 9) << "capitals shrunk below a readable height";
}

// A full-screen test ad: modal, with a close element.
class TestAdLayer : public host::OverlayLayer {
 public:
  // The tests flip this to show and hide the layer while it stays registered, which is a different
  // case from dropping the registration.
  bool visible = true;
  std::vector<std::string> taps;
  bool Visible() const override { return visible; }
  bool Modal() const override { return true; }
  // Fills the whole screen with an opaque blue, so a picture shows at once whether the layer was
  // drawn over the canvas.
  void Draw(host::OverlayPainter& painter) override {
    engine::Vec2 size = painter.ScreenSize();
    painter.FillRect({0, 0, size.x, size.y}, {0.1f, 0.1f, 0.6f, 1});
    painter.Text({0, 0, size.x, 80}, "Test ad", 30, engine::Color::White());
  }
  // The places follow the screen size: Close sits in the top right corner and Learn more at the
  // bottom left. The order of the list is the order in which the Tab test expects the focus to
  // move.
  std::vector<host::OverlayElement> Elements(engine::Vec2 size) const override {
    return {{"closeAd", "Close", {size.x - 100, 0, 100, 80}, true}, {"learnMore", "Learn more", {0, size.y - 80, 200, 80}, true}};
  }
  // Keeps the ids in the order they arrive, so a test can check both which element was tapped and
  // that nothing else was.
  void OnTap(const std::string& id) override { taps.push_back(id); }
};

TEST(OverlayLayersTest, ModalLayerTakesTheInputDrawsOnTopAndFlowsSeeItsElements) {
  hosttest::HeadlessRun run(hosttest::Fixture("layout/clicks.json"));
  auto application = run.Launch();
  application->Frame();
  auto* counter = application->Loop().GetScene().Find("Canvas/Counter")->GetComponent<hostfixtures::ClickCounter>();
  engine::Vec2 button = hosttest::ScreenRectOf(*application, "Canvas/PressButton").Center();
  // Press and release each get a frame of their own, so the press has been handled by the time the
  // release is queued.
  auto tap = [&](engine::Vec2 at) {
    application->Loop().GetInput().QueuePointer(engine::PointerPhase::Down, at);
    application->Frame();
    application->Loop().GetInput().QueuePointer(engine::PointerPhase::Up, at);
    application->Frame();
  };

  TestAdLayer ad;
  {
    // The registration lives only in this block. Its end takes the layer out again, which the last
    // tap of the test relies on.
    host::OverlayLayers::Registration registration = run.host.Layers().Add(ad, 10);
    tap(button);
    EXPECT_EQ(counter->Clicks(), 0) << "the ad covers the button";
    engine::Vec2 screen = run.host.ScreenSize();
    app::UiQuery query(application->Loop().GetScene(), run.host.Layers(), screen);
    // The query is given the scene and the layers together and finds the element by its caption
    // "Close", not by its id.
    auto found = query.Find(app::Selector::Make("Close", std::nullopt));
    ASSERT_EQ(found.size(), 1u);
    tap(found.front().center);
    EXPECT_EQ(ad.taps, std::vector<std::string>{"closeAd"});
    // The middle of the screen is clear of the caption and of both elements, so the blue of 0.6
    // there is the layer's own fill.
    engine::Color middle = run.host.Capture().At(static_cast<int>(screen.x / 2), static_cast<int>(screen.y / 2));
    EXPECT_NEAR(middle.b, 0.6f, 0.02f);

    ad.visible = false;
    tap(button);
    EXPECT_EQ(counter->Clicks(), 1) << "a hidden layer takes nothing";
    // Made visible again before the block ends, so the next tap can reach the button only because
    // the registration is gone, not because the layer is hidden.
    ad.visible = true;
  }
  tap(button);
  EXPECT_EQ(counter->Clicks(), 2) << "dropping the registration removes the layer";
  EXPECT_TRUE(run.host.Layers().VisibleElements(run.host.ScreenSize()).empty());
}

// While a modal layer shows, the keys and the wheel are its alone: the application sees neither
// Back nor Enter nor the wheel, Tab walks the layer's own elements and Enter taps the focused one.
// The quit shortcut still reaches the application, as the window's close button would.
TEST(OverlayLayersTest, ModalLayerTakesEveryKeyAndTheWheel) {
  // The layer is on screen for all but one step of this test, so what the input object reports
  // after a frame is what the layer let through.
  hosttest::HeadlessRun run(hosttest::Fixture("layout/clicks.json"));
  auto application = run.Launch();
  application->Frame();
  engine::Input& input = application->Loop().GetInput();
  // Queues the key and runs one frame. GetKeyDown is then read straight away, before another frame
  // can change its answer.
  auto press = [&](int key, int modifiers = engine::KeyModifier::None) {
    input.QueueKeyDown(key, 0, modifiers);
    application->Frame();
  };

  TestAdLayer ad;
  host::OverlayLayers::Registration registration = run.host.Layers().Add(ad, 10);
  press(engine::KeyCode::Escape);
  EXPECT_FALSE(input.GetKeyDown(engine::KeyCode::Escape)) << "Back does not reach the application";
  input.QueueWheel(-3);
  input.QueueText("x");
  application->Frame();
  EXPECT_EQ(input.Wheel(), 0.0f);
  EXPECT_EQ(input.TextTyped(), "");

  press(engine::KeyCode::Return);
  EXPECT_TRUE(ad.taps.empty()) << "nothing is focused when the layer comes up";
  // The first Tab focuses closeAd, and two more go over learnMore back to closeAd. Shift+Tab steps
  // back to learnMore, which Space taps; Tab and Return then tap closeAd. That is why the taps
  // read learnMore, closeAd.
  press(engine::KeyCode::Tab);
  EXPECT_EQ(run.host.Layers().FocusedElement(), "closeAd");
  press(engine::KeyCode::Tab);
  press(engine::KeyCode::Tab);
  EXPECT_EQ(run.host.Layers().FocusedElement(), "closeAd") << "Tab wraps round the layer's elements";
  press(engine::KeyCode::Tab, engine::KeyModifier::Shift);
  press(engine::KeyCode::Space);
  press(engine::KeyCode::Tab);
  press(engine::KeyCode::Return);
  EXPECT_EQ(ad.taps, (std::vector<std::string>{"learnMore", "closeAd"}));
  EXPECT_FALSE(input.GetKeyDown(engine::KeyCode::Return));

  // A layer that comes up again starts without focus.
  ad.visible = false;
  press(engine::KeyCode::Escape);
  EXPECT_TRUE(input.GetKeyDown(engine::KeyCode::Escape)) << "without the layer the keys are the application's";
  ad.visible = true;
  // Gives the layers a frame in which the ad is visible again. closeAd had the focus before it was
  // hidden, so an empty name now shows that the focus was dropped.
  application->Frame();
  EXPECT_EQ(run.host.Layers().FocusedElement(), "");

  // The ad is visible at this point, so the request has to get past a modal layer.
  press('q', engine::KeyModifier::Ctrl);
  EXPECT_TRUE(application->QuitRequested());
}

// A press that began before a full-screen layer came up ends without a click: its release must not
// reach the button under the layer.
TEST(OverlayLayersTest, APressUnderALayerThatComesUpEndsWithoutAClick) {
  hosttest::HeadlessRun run(hosttest::Fixture("layout/clicks.json"));
  auto application = run.Launch();
  application->Frame();
  auto* counter = application->Loop().GetScene().Find("Canvas/Counter")->GetComponent<hostfixtures::ClickCounter>();
  engine::Vec2 button = hosttest::ScreenRectOf(*application, "Canvas/PressButton").Center();
  engine::Input& input = application->Loop().GetInput();

  TestAdLayer ad;
  ad.visible = false;
  // The layer is registered from the start but hidden, so the press below still goes to the
  // button. What changes between press and release is only its visibility.
  host::OverlayLayers::Registration registration = run.host.Layers().Add(ad, 10);
  input.QueuePointer(engine::PointerPhase::Down, button);
  application->Frame();
  ad.visible = true;
  // Runs a frame with the ad showing while the pointer is still down, so the layer has come up
  // before the release is queued.
  application->Frame();
  input.QueuePointer(engine::PointerPhase::Up, button);
  application->Frame();
  EXPECT_EQ(counter->Clicks(), 0);
  EXPECT_TRUE(ad.taps.empty()) << "nor is it a tap on the layer";

  ad.visible = false;
  input.QueuePointer(engine::PointerPhase::Down, button);
  application->Frame();
  input.QueuePointer(engine::PointerPhase::Up, button);
  application->Frame();
  EXPECT_EQ(counter->Clicks(), 1) << "the next press is the button's again";
}

// The keyboard focus shows as a ring just outside the focused button, drawn in every picture: a
// dark band against the button, the green one outside it.
TEST(OverlayLayersTest, TheFocusRingIsDrawnAroundTheFocusedButton) {
  hosttest::HeadlessRun run(hosttest::Fixture("layout/clicks.json"));
  auto application = run.Launch();
  application->Frame();
  engine::Rect button = hosttest::ScreenRectOf(*application, "Canvas/PressButton");
  auto pixelLeftOfButton = [&](int by) {
    return run.host.Capture().At(static_cast<int>(button.x) - by, static_cast<int>(button.y + button.height / 2));
  };
  engine::Color before = pixelLeftOfButton(3);
  application->Loop().GetInput().QueueKeyDown(engine::KeyCode::Tab);
  application->Frame();
  ASSERT_NE(engine::UiSystem::Instance()->Focus().Focused(), nullptr);
  EXPECT_EQ(engine::UiSystem::Instance()->Focus().Focused()->Name(), "PressButton");
  engine::Color ring = pixelLeftOfButton(3);
  EXPECT_NEAR(ring.g, 0.86f, 0.03f);
  EXPECT_NEAR(ring.r, 0.24f, 0.03f);
  EXPECT_GT(ring.g - before.g, 0.4f) << "the background there before the focus";
  engine::Color inner = pixelLeftOfButton(1);
  EXPECT_LT(inner.r + inner.g + inner.b, 0.4f);
}

}  // namespace
