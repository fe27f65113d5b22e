// The modbay program as a user or CI starts it: command line, exit codes and their messages, a
// normal headless run that saves its preferences and writes a screenshot, and a real window under
// Xvfb clicked with xdotool, with its icon and its minimum size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "HostTestSupport.h"
#include "host/Picture.h"

namespace {

using hosttest::Fixture;
using hosttest::ProcessResult;
using hosttest::RunProcess;
using testing::HasSubstr;

// One start of the program with the exit code and the text it must give. The name becomes the end
// of the test's name, so it has to be unique and made of letters and digits.
struct ExitCase {
  const char* name;
  // An argument that begins with "@temp/" stands for a path in the test's temporary folder. The
  // table cannot hold real paths, because each test makes its folder when it runs.
  std::vector<std::string> arguments;  // after the program; "@data" is the data folder
  int exitCode;
  std::string message;
};

class ProgramExitTest : public testing::TestWithParam<ExitCase> {};

// Prepares one folder that serves the whole table, turns the placeholders into real paths, runs
// the program once and compares the exit code and the message.
TEST_P(ProgramExitTest, ExitsWithItsCodeAndSaysWhy) {
  testsupport::TempDir temp;
  // Valid JSON, but a list where an object is expected. The screenshot cases use the same file as
  // a folder name, which cannot work because it is a regular file.
  temp.WriteFile("bad-settings.json", "[1, 2]");
  // A named pipe where a file is expected would keep a plain reader waiting for ever.
  ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);
  std::vector<std::string> arguments{hosttest::FixtureApp()};
  for (const std::string& argument : GetParam().arguments) {
    if (argument == "@data") {
      arguments.push_back((temp / "data").string());
    } else if (argument.starts_with("@temp/")) {
      // Cuts off the six characters of "@temp/", so "@temp/pipe" becomes the path of "pipe" in
      // this test's folder.
      arguments.push_back((temp / argument.substr(6)).string());
    } else {
      arguments.push_back(argument);
    }
  }
  // No display for anyone: a window must be refused, headless runs must not care.
  ProcessResult result = RunProcess(arguments, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}});
  // Prints the whole output on a mismatch, since the code alone does not tell why the program
  // ended that way.
  EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.output;
  EXPECT_THAT(result.output, HasSubstr(GetParam().message));
}

// Shared by the table and by the window runs further down, which click on the places and look for
// the messages this layout gives.
const std::string Clicks = Fixture("layout/clicks.json").string();
const std::string Broken = Fixture("layout/broken.json").string();

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramExitTest,
    testing::Values(
        ExitCase{"Version", {"--version"}, 0, "modbay 1.0.0"},
        ExitCase{"Help", {"--help"}, 0, "--audio-capture"},
        ExitCase{"UnknownOption", {"--bogus"}, 64, "--bogus"},
        ExitCase{"ZeroFrames", {"--headless", "--frames", "0"}, 64, "--frames"},
        ExitCase{"FramesAndSeconds", {"--headless", "--frames", "2", "--seconds", "1"}, 64, "excludes"},
        ExitCase{"MissingFlow", {"--headless", "--flow", "/nonexistent/flow.yaml"}, 64, "/nonexistent/flow.yaml"},
        ExitCase{"WindowWithoutDisplay", {"--layout", Clicks, "--data-dir", "@data"}, 2,
                 "No display available; run with --headless"},
        ExitCase{"BrokenLayout", {"--headless", "--layout", Broken, "--data-dir", "@data"}, 3,
                 "broken.json: object 'Canvas/Scroll': field 'ScrollRect.content': unresolved reference 'Canvas/Missing'"},
        ExitCase{"MissingLayout", {"--headless", "--layout", "@temp/none.json", "--data-dir", "@data"}, 3,
                 "none.json: no such layout file"},
        ExitCase{"BadAssignment", {"--headless", "--layout", Clicks, "--data-dir", "@data", "--set", "novalue"}, 4,
                 "Expected key=value, got 'novalue'"},
        // A word after a --set value is a file, not a second assignment.
        ExitCase{"OneValuePerSet", {"--headless", "--layout", Clicks, "--data-dir", "@data", "--set", "window.width=300",
                                    "@temp/none.mcpack"}, 64, "none.mcpack"},
        ExitCase{"SetWithoutValue", {"--headless", "--layout", Clicks, "--data-dir", "@data", "--set"}, 64, "--set"},
        // A file stands where the screenshot's folder should be.
        ExitCase{"UnwritableScreenshot", {"--headless", "--layout", Clicks, "--data-dir", "@data", "--screenshot",
                                          "@temp/bad-settings.json/shot.png"}, 4, "cannot be written"},
        ExitCase{"UnwritableScreenshotAfterAFlow", {"--headless", "--flow", Fixture("flows/run-flow-pass.yaml").string(),
                                                    "--layout", Clicks, "--data-dir", "@data", "--screenshot",
                                                    "@temp/bad-settings.json/shot.png"}, 4, "cannot be written"},
        ExitCase{"BadSettingsFile", {"--headless", "--layout", Clicks, "--data-dir", "@data", "--settings", "@temp/bad-settings.json"},
                 4, "is not a JSON object"},
        ExitCase{"SettingsFileIsAPipe", {"--headless", "--layout", Clicks, "--data-dir", "@data", "--settings", "@temp/pipe"},
                 4, "pipe: is a named pipe, not a regular file"},
        ExitCase{"LayoutIsAPipe", {"--headless", "--layout", "@temp/pipe", "--data-dir", "@data"}, 3,
                 "pipe: is a named pipe, not a regular file"},
        ExitCase{"FlowIsAPipe", {"--headless", "--flow", "@temp/pipe", "--layout", Clicks, "--data-dir", "@data"}, 1,
                 "pipe: is a named pipe, not a regular file"},
        ExitCase{"WindowSizeOutOfRange", {"--headless", "--layout", Clicks, "--data-dir", "@data", "--set", "window.width=0",
                                          "--set", "window.height=1e300"}, 0,
                 "Setting window.height must be a whole number from 100 to 8192, got 1e+300; using the default 960"}),
    [](const auto& info) { return std::string(info.param.name); });

// The packaged data folder (--assets) with one part broken: the start stops before the first frame
// with the code of what is broken and a message naming it, and never crashes on what is missing.
struct PackagedDataCase {
  const char* name;
  std::optional<std::string> coreLayout;  // the text of layout/core.json instead of the real one
  bool withCatalogue;
  int exitCode;
  std::string message;
};

void PrintTo(const PackagedDataCase& c, std::ostream* out) { *out << c.name; }

class PackagedDataTest : public testing::TestWithParam<PackagedDataCase> {};

TEST_P(PackagedDataTest, StopsTheStartWithItsCodeAndNamesWhatIsWrong) {
  testsupport::TempDir temp;
  const std::filesystem::path source = std::filesystem::path(MODBAY_SOURCE_DIR) / "assets";
  const std::filesystem::path built = std::filesystem::path(MODBAY_BINARY_DIR) / "assets";
  const std::filesystem::path assets = temp / "assets";
  std::filesystem::create_directories(assets);
  std::filesystem::copy(source / "layout", assets / "layout", std::filesystem::copy_options::recursive);
  for (const char* folder : {"addons", "images", "sounds"}) std::filesystem::create_directory_symlink(built / folder, assets / folder);
  std::filesystem::create_directory_symlink(source / "locales", assets / "locales");
  std::filesystem::create_symlink(source / "settings.json", assets / "settings.json");
  if (GetParam().withCatalogue) std::filesystem::create_symlink(source / "catalogue.json", assets / "catalogue.json");
  if (GetParam().coreLayout) temp.WriteFile("assets/layout/core.json", *GetParam().coreLayout);
  ProcessResult result = RunProcess({hosttest::RealApp(), "--headless", "--assets", assets.string(), "--data-dir",
                                     (temp / "data").string(), "--frames", "2"});
  EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.output;
  EXPECT_THAT(result.output, HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PackagedDataTest,
    testing::Values(
        PackagedDataCase{"Whole", std::nullopt, true, 0, "Application stopped"},
        PackagedDataCase{"EmptyCoreLayout", "{}", true, 3,
                         "layout error: main.json: object 'Canvas/ModSelectionScreen': component 'UIPage' needs a "
                         "'UIPageController', which nothing in the layout provides"},
        PackagedDataCase{"CoreLayoutWithoutObjects", R"({"objects": []})", true, 3,
                         "needs a 'UIPageController', which nothing in the layout provides"},
        PackagedDataCase{"NoCatalogue", std::nullopt, false, 4, "modbay: catalogue.json: no such catalogue file (assets: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramTest, HeadlessRunSavesPreferencesAndWritesTheScreenshot) {
  testsupport::TempDir temp;
  for (int launch = 1; launch <= 2; ++launch) {
    ProcessResult result = RunProcess({hosttest::FixtureApp(), "--headless", "--layout", Clicks, "--data-dir",
                                       (temp / "data").string(), "--frames", "3", "--screenshot", (temp / "shot.png").string(),
                                       "--set", "window.width=270", "--set", "window.height=480"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr("Launch " + std::to_string(launch)));
    auto prefs = nlohmann::json::parse(testsupport::ReadFile(temp / "data" / "prefs.json"));
    EXPECT_EQ(prefs["launches"], launch);
  }
  host::Picture shot = host::Picture::LoadPng(temp / "shot.png");
  EXPECT_EQ(shot.width, 270);
  EXPECT_EQ(shot.height, 480);
}

// Starts the run-flow script instead of the program and hands it the program and one flow as
// arguments.
TEST(ProgramTest, FlowRunnerScriptGivesEachFlowFreshFoldersAndChecksItsExpectations) {
  testsupport::TempDir output;
  // The exit code is the script's, not the program's. It is 0 when the flow ended as expected, so
  // the flow with the broken layout is a pass here, and 1 when it did not.
  struct Case {
    const char* flow;
    int exitCode;
    std::string message;
  };
  for (const Case& c : {Case{"run-flow-pass.yaml", 0, "Flow run-flow-pass.yaml passed (4 steps)"},
                        Case{"run-flow-broken.yaml", 0, "unresolved reference 'Canvas/Missing'"},
                        Case{"run-flow-unexpected.yaml", 1, "run-flow: run-flow-unexpected exited with 1, expected 0"}}) {
    ProcessResult result =
        RunProcess({(std::filesystem::path(MODBAY_SOURCE_DIR) / "tests" / "flows" / "run-flow").string(), hosttest::FixtureApp(),
                    Fixture(std::filesystem::path("flows") / c.flow).string()},
                   {{"MODBAY_FLOW_OUTPUT", output.Path().string()}});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.flow << "\n" << result.output;
    EXPECT_THAT(result.output, HasSubstr(c.message)) << c.flow;
  }
  // The script puts each flow's files in a folder named after the flow under MODBAY_FLOW_OUTPUT,
  // here with the picture from the passing flow.
  EXPECT_TRUE(std::filesystem::exists(output / "run-flow-pass" / "clicked.png"));
}

// A window script run in a fresh X server (see RunWindowScript): APP is the fixture program, LAYOUT
// the click layout, DATA a private data folder, LOG the file the script sends the program's output
// to. Each step waits for the program's own word that it has taken the last one (a log line), not
// for a length of time.
struct XvfbRun {
  explicit XvfbRun(const char* scriptText, std::map<std::string, std::string> environment = {}) {
    environment["APP"] = hosttest::FixtureApp();
    environment["LAYOUT"] = Clicks;
    environment["DATA"] = (temp / "data").string();
    environment["LOG"] = (temp / "app.log").string();
    result = hosttest::RunWindowScript(temp, scriptText, environment);
    appLog = std::filesystem::exists(temp / "app.log") ? testsupport::ReadFile(temp / "app.log") : "";
  }
  testsupport::TempDir temp;
  ProcessResult result;
  std::string appLog;
};

bool HasXvfb() { return RunProcess({"sh", "-c", "command -v Xvfb && command -v xdotool"}).exitCode == 0; }

// The X server's idea of the window's size, polled until it is WIDTH x HEIGHT (at most 20 s).
const char* SizeFunctions = R"sh(
size() { xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
size_is() {
  i=0
  while [ "$(size)" != "$1x$2" ]; do
    i=$((i + 1))
    if [ "$i" -gt 400 ]; then echo "size $(size), not $1x$2"; return 1; fi
    sleep 0.05
  done
}
)sh";

// The second click lands right after the window has grown back to its full size: the program
// must take it at that size (a press that came with the resize once went astray and the run
// never quit).
const std::string WindowScript = std::string(SizeFunctions) + R"sh(
"$APP" --layout "$LAYOUT" --data-dir "$DATA" --screenshot "$SHOT" --log-level debug >"$LOG" 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^ModBay$' | head -n 1)
[ -n "$wid" ] || { echo "no window"; stop; exit 91; }
# The icon comes once the first frame is on the screen; a window manager takes it whenever it comes.
i=0
until xprop -len 1048576 -id "$wid" 32c _NET_WM_ICON >"$ICON" && grep -q = "$ICON"; do
  i=$((i + 1))
  if [ "$i" -gt 400 ]; then break; fi
  sleep 0.05
done
xprop -id "$wid" WM_NORMAL_HINTS >"$HINTS"
wait_for "Launch 1"
xdotool mousemove --window "$wid" 270 480 click 1
wait_for "ClickCounter Counter clicked 1"
# Xvfb has no window manager to hold the minimum, so the window has to grow back by itself.
minimum=$(count "Window size -> 270 x 480")
xdotool windowsize "$wid" 100 100
wait_for "Window size -> 270 x 480" $((minimum + 1))
size_is 270 480 || { echo "shrunk below the minimum"; stop; exit 93; }
full=$(count "Window size -> 540 x 960")
xdotool windowsize "$wid" 540 960
wait_for "Window size -> 540 x 960" $((full + 1))
xdotool mousemove --window "$wid" 270 680 click 1
wait_end
)sh";

TEST(ProgramTest, RealWindowUnderXvfbTakesAClickAndQuitsCleanly) {
  if (!HasXvfb()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  testsupport::TempDir files;
  std::filesystem::path shot = files / "window.png";
  XvfbRun run(WindowScript.c_str(),
              {{"SHOT", shot.string()}, {"ICON", (files / "icon.txt").string()}, {"HINTS", (files / "hints.txt").string()}});
  const ProcessResult& result = run.result;
  const std::string& appLog = run.appLog;
  ASSERT_EQ(result.exitCode, 0) << result.output << appLog;
  EXPECT_THAT(appLog, HasSubstr("ClickCounter Counter clicked 1"));
  EXPECT_THAT(appLog, HasSubstr("Quit requested"));
  EXPECT_THAT(appLog, HasSubstr("Application stopped"));
  EXPECT_EQ(nlohmann::json::parse(testsupport::ReadFile(run.temp / "data" / "prefs.json"))["launches"], 1);

  // What a window manager holds the window to: the layout's reference size halved.
  EXPECT_THAT(testsupport::ReadFile(files / "hints.txt"), HasSubstr("minimum size: 270 by 480"));
  // The window manager gets the application logo as the icon: width, height, then ARGB pixels.
  std::string icon = testsupport::ReadFile(files / "icon.txt");
  std::vector<std::uint32_t> cardinals;
  for (std::size_t at = icon.find('='); at != std::string::npos && at + 1 < icon.size(); at = icon.find(',', at + 1)) {
    cardinals.push_back(static_cast<std::uint32_t>(std::strtoul(icon.c_str() + at + 1, nullptr, 10)));
  }
  ASSERT_GE(cardinals.size(), 2u) << icon.substr(0, 200);
  EXPECT_EQ(cardinals[0], 256u);
  EXPECT_EQ(cardinals[1], 256u);
  ASSERT_EQ(cardinals.size(), 2u + 256u * 256u);
  EXPECT_EQ(cardinals[2] >> 24, 0u) << "corner outside the rounded square";
  EXPECT_EQ(cardinals[2 + 40 * 256 + 128] >> 24, 0xFFu) << "the logo's opaque middle";

  host::Picture picture = host::Picture::LoadPng(shot);
  EXPECT_EQ(picture.width, 540);
  EXPECT_EQ(picture.height, 960);
  // Inside the press button, away from its caption: the button's own green.
  std::uint32_t p = picture.pixels[440 * 540 + 130];
  EXPECT_NEAR((p >> 16) & 0xFF, 0x2E, 3);
  EXPECT_NEAR((p >> 8) & 0xFF, 0x7D, 3);
  EXPECT_NEAR(p & 0xFF, 0x32, 3);
}

// The window keeps its minimum size however it is resized, Ctrl+Q ends the run as the close button
// does, and F11 asks for full screen and back. Window sizes are read from the X server.
const std::string KeysScript = std::string(SizeFunctions) + R"sh(
"$APP" --layout "$LAYOUT" --data-dir "$DATA" --log-level debug >"$LOG" 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^ModBay$' | head -n 1)
[ -n "$wid" ] || { echo "no window"; stop; exit 91; }
wait_for "Launch 1"
xprop -id "$wid" WM_NORMAL_HINTS | grep "minimum size"
minimum=$(count "Window size -> 270 x 480")
xdotool windowsize "$wid" 100 120
wait_for "Window size -> 270 x 480" $((minimum + 1))
size_is 270 480
echo "after shrinking: $(size)"
grown=$(count "Window size -> 700 x 900")
xdotool windowsize "$wid" 700 900
wait_for "Window size -> 700 x 900" $((grown + 1))
echo "after growing: $(size)"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" F11
wait_for "Full screen -> on"
xdotool key --window "$wid" F11
wait_for "Full screen -> off"
size_is 700 900
echo "back: $(size)"
xdotool key --window "$wid" ctrl+q
wait_end
echo "exit $?"
)sh";

TEST(ProgramTest, WindowKeepsItsMinimumSizeAndTakesTheWindowKeys) {
  if (!HasXvfb()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  XvfbRun run(KeysScript.c_str());
  const ProcessResult& result = run.result;
  const std::string& appLog = run.appLog;
  ASSERT_EQ(result.exitCode, 0) << result.output << appLog;
  EXPECT_THAT(result.output, HasSubstr("minimum size: 270 by 480")) << "the window manager is told";
  EXPECT_THAT(result.output, HasSubstr("after shrinking: 270x480")) << "and the window grows back without one";
  EXPECT_THAT(result.output, HasSubstr("after growing: 700x900"));
  // Without a window manager nobody makes the window full screen; the request is what shows.
  EXPECT_THAT(appLog, HasSubstr("Full screen -> on"));
  EXPECT_THAT(appLog, HasSubstr("Full screen -> off"));
  EXPECT_THAT(result.output, HasSubstr("back: 700x900"));
  EXPECT_THAT(result.output, HasSubstr("exit 0"));
  EXPECT_THAT(appLog, HasSubstr("Quit by keyboard shortcut"));
  EXPECT_THAT(appLog, HasSubstr("Application stopped"));
  EXPECT_EQ(nlohmann::json::parse(testsupport::ReadFile(run.temp / "data" / "prefs.json"))["launches"], 1)
      << "a normal stop saves the preferences";
}

// The window belongs to its desktop entry (class com.modbay.addons, as the entry's name and its
// StartupWMClass), and a launch with a startup id ends when the window is up: the launcher hears
// "remove" for that id and the window carries it.
const char* StartupScript = R"sh(
"$LISTENER" >"$NOTICE" 2>&1 &
lpid=$!
i=0
while ! grep -q "^listening" "$NOTICE"; do
  i=$((i + 1))
  if [ "$i" -gt 1200 ]; then echo "the listener did not start"; kill "$lpid"; exit 94; fi
  sleep 0.05
done
DESKTOP_STARTUP_ID='modbay-test "42"_TIME0' "$APP" --layout "$LAYOUT" --data-dir "$DATA" >"$LOG" 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^ModBay$' | head -n 1)
[ -n "$wid" ] || { echo "no window"; stop; kill "$lpid"; exit 91; }
i=0
while kill -0 "$lpid" 2>/dev/null; do
  i=$((i + 1))
  if [ "$i" -gt 1200 ]; then kill "$lpid"; break; fi
  sleep 0.05
done
cat "$NOTICE"
xprop -id "$wid" WM_CLASS _NET_STARTUP_ID
stop
)sh";

TEST(ProgramTest, WindowBelongsToItsDesktopEntryAndCompletesItsLaunch) {
  if (!HasXvfb()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  testsupport::TempDir files;
  XvfbRun run(StartupScript, {{"LISTENER", MODBAY_STARTUP_LISTENER}, {"NOTICE", (files / "notice.txt").string()}});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output << run.appLog;
  EXPECT_THAT(run.result.output, HasSubstr(R"(WM_CLASS(STRING) = "com.modbay.addons", "com.modbay.addons")"));
  EXPECT_THAT(run.result.output, HasSubstr(R"(remove: ID="modbay-test \"42\"_TIME0")"));
  EXPECT_THAT(run.result.output, HasSubstr(R"(_NET_STARTUP_ID(UTF8_STRING) = "modbay-test \"42\"_TIME0")"));
  EXPECT_THAT(run.appLog, HasSubstr("Launch completed -> X11 modbay-test"));
  // The entry names the same class.
  std::string entry = testsupport::ReadFile(std::filesystem::path(MODBAY_SOURCE_DIR) / "packaging" / "com.modbay.addons.desktop");
  EXPECT_THAT(entry, HasSubstr("\nStartupWMClass=com.modbay.addons\n"));
  EXPECT_THAT(entry, HasSubstr("\nStartupNotify=true\n"));
}

// An idle window draws nothing: after start-up the frame counter (the debug line of each drawn
// frame) stands still for a second, and a tap draws again. The idle second is the one wait that
// is a length of time: it measures that nothing happens.
const char* IdleScript = R"(
"$APP" --layout "$LAYOUT" --data-dir "$DATA" --log-level debug >"$LOG" 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^ModBay$' | head -n 1)
[ -n "$wid" ] || { echo "no window"; stop; exit 91; }
wait_for "Launch 1"
wait_for "Frame drawn"
sleep 1
before=$(count "Frame drawn")
sleep 1
idle=$(count "Frame drawn")
xdotool mousemove --window "$wid" 270 480 click 1
wait_for "ClickCounter Counter clicked 1"
wait_for "Frame drawn" $((idle + 1))
after=$(count "Frame drawn")
echo "frames: start-up $before, after an idle second $idle, after a tap $after"
stop
)";

TEST(ProgramTest, IdleWindowDrawsNoFrameUntilATap) {
  if (!HasXvfb()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  XvfbRun run(IdleScript);
  const ProcessResult& result = run.result;
  const std::string& appLog = run.appLog;
  ASSERT_EQ(result.exitCode, 0) << result.output << appLog;
  int before = -1, idle = -1, after = -1;
  std::size_t at = result.output.find("frames: ");
  ASSERT_NE(at, std::string::npos) << result.output;
  ASSERT_EQ(std::sscanf(result.output.c_str() + at, "frames: start-up %d, after an idle second %d, after a tap %d", &before,
                        &idle, &after),
            3)
      << result.output;
  EXPECT_GT(before, 0) << "the window never drew";
  EXPECT_EQ(idle, before) << "frames were drawn while nothing happened";
  EXPECT_GT(after, idle) << "the tap drew nothing";
}

}  // namespace
