// Automation flows: the grammar and its error messages, and flows run against the fixture
// application in-process (fast, with the tree at hand) and as the real program (exit codes and
// what it prints).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "HostTestSupport.h"
#include "app/FlowRunner.h"
#include "engine/BoundedFile.h"
#include "engine/ui/ScrollRect.h"
#include "support/HostileFiles.h"

namespace {

using testing::HasSubstr;
using Kind = app::FlowStep::Kind;

const char* Header = "appId: modbay\n---\n";

TEST(FlowParseTest, ReadsEveryStepForm) {
  app::Flow flow = app::Flow::Parse(std::string(Header) + R"(
- launchApp
- launchApp: {clearState: true}
- tapOn: "Install"
- tapOn: {id: "InstallScreen/installModButton", timeout: 2000}
- assertVisible: {text: "Mods", id: "Header"}
- assertNotVisible: "Loading"
- inputText: "help"
- pressKey: Enter
- pressKey: back
- swipe: {direction: left, id: "Gallery"}
- extendedWaitUntil: {notVisible: "Loading", timeout: 10000}
- waitSeconds: 2.5
- takeScreenshot: shot
- assertLog: "Command with no parameter called."
- stopApp
- killApp
)", "forms.yaml");
  ASSERT_EQ(flow.appId, "modbay");
  std::vector<Kind> kinds;
  for (const auto& step : flow.steps) kinds.push_back(step.kind);
  // The checks below pick steps by index, so a form added in the middle of the list moves their
  // numbers as well as this sequence.
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::LaunchApp, Kind::LaunchApp, Kind::TapOn, Kind::TapOn, Kind::AssertVisible,
                                      Kind::AssertNotVisible, Kind::InputText, Kind::PressKey, Kind::PressKey, Kind::Swipe,
                                      Kind::WaitUntilNotVisible, Kind::WaitSeconds, Kind::TakeScreenshot, Kind::AssertLog,
                                      Kind::StopApp, Kind::KillApp}));
  EXPECT_TRUE(flow.steps[1].clearState);
  // A step with no `timeout` gets 5 seconds. In the flow a timeout is written in milliseconds and
  // kept in seconds: 2000 becomes 2.0 here, and 10000 becomes 10.0 for extendedWaitUntil.
  EXPECT_DOUBLE_EQ(flow.steps[2].timeout, 5.0);
  EXPECT_DOUBLE_EQ(flow.steps[3].timeout, 2.0);
  EXPECT_EQ(flow.steps[4].selector->Describe(), "text \"Mods\" and id \"Header\"");
  EXPECT_EQ(flow.steps[7].keyCode, engine::KeyCode::Return);
  // Enter carries a character besides its key code, the line break that typing it gives.
  EXPECT_EQ(flow.steps[7].character, U'\n');
  // `back` is another name for the Escape key.
  EXPECT_EQ(flow.steps[8].keyCode, engine::KeyCode::Escape);
  // Directions may be written in lower case and are stored in capitals.
  EXPECT_EQ(flow.steps[9].direction, "LEFT");
  EXPECT_DOUBLE_EQ(flow.steps[10].timeout, 10.0);
  // Unlike `timeout`, this value is written in seconds already and is not scaled.
  EXPECT_DOUBLE_EQ(flow.steps[11].seconds, 2.5);
  EXPECT_EQ(flow.steps[2].number, 3);
  EXPECT_EQ(flow.steps[2].line, 6);
}

// Key and modifier names are read without regard to case (`pageup`, `control+w`), and `control`
// means the same as `Ctrl`. A letter gives its lower-case character as key code even when written
// as a capital, so Ctrl+Q is 'q' with Ctrl and no Shift. Several modifiers are combined as bits.
TEST(FlowParseTest, KeysTakeModifiers) {
  struct Case {
    const char* written;
    int keyCode;
    int modifiers;
  };
  namespace Key = engine::KeyCode;
  namespace Mod = engine::KeyModifier;
  for (const Case& c : {Case{"Tab", Key::Tab, Mod::None}, Case{"Shift+Tab", Key::Tab, Mod::Shift},
                        Case{"Ctrl+Q", 'q', Mod::Ctrl}, Case{"control+w", 'w', Mod::Ctrl},
                        Case{"Ctrl+Shift+End", Key::End, Mod::Ctrl | Mod::Shift}, Case{"Alt+7", '7', Mod::Alt},
                        Case{"PageDown", Key::PageDown, Mod::None}, Case{"pageup", Key::PageUp, Mod::None},
                        Case{"F11", Key::F11, Mod::None}, Case{"Escape", Key::Escape, Mod::None}}) {
    app::Flow flow = app::Flow::Parse(std::string(Header) + "- pressKey: \"" + c.written + "\"\n", "keys.yaml");
    EXPECT_EQ(flow.steps[0].keyCode, c.keyCode) << c.written;
    EXPECT_EQ(flow.steps[0].modifiers, c.modifiers) << c.written;
  }
}

TEST(FlowParseTest, RejectsBrokenFlowsNamingLineAndStep) {
  struct Case {
    std::string steps;
    std::string message;
  };
  // The numeric rows tell two refusals apart. Text that gives no usable number, such as `.nan` or
  // the overflowing 1e400, "must be a number"; text that reads as one but lies outside the limits,
  // such as 1e300 or `nan`, is answered with the range. Both limits are ten minutes: 600 in
  // seconds for waitSeconds, 600000 in milliseconds for timeout.
  for (const Case& c : {
           Case{"- tapOnn: x\n", "flow.yaml:3: step 1 (tapOnn: x): unknown command 'tapOnn'"},
           Case{"- launchApp\n- pressKey: Menu\n", "flow.yaml:4: step 2 (pressKey: Menu): unknown key 'Menu'"},
           Case{"- pressKey: Hyper+Tab\n", "unknown modifier 'hyper' in 'Hyper+Tab' (Shift, Ctrl, Alt)"},
           Case{"- pressKey: Ctrl+\n", "unknown key 'Ctrl+'"},
           Case{"- pressKey: Ctrl+Shift\n", "unknown key 'Ctrl+Shift'"},
           Case{"- swipe: {direction: SIDEWAYS}\n", "direction must be LEFT, RIGHT, UP or DOWN"},
           Case{"- extendedWaitUntil: {visible: a, notVisible: b}\n", "exactly one of `visible` and `notVisible`"},
           Case{"- assertVisible: \"([\"\n", "bad regular expression \"([\""},
           Case{"- assertVisible: {id: \"a//b\"}\n", "empty name in id"},
           Case{"- tapOn: {text: x, colour: red}\n", "unknown field 'colour'"},
           Case{"- waitSeconds: soon\n", "`waitSeconds` must be a number, not 'soon'"},
           // Texts are RE2 patterns: no back-references.
           Case{"- tapOn: '(a)\\1'\n", "bad regular expression \"(a)\\1\": invalid escape sequence: \\1"},
           // Waits that would run for ever, or backwards.
           Case{"- waitSeconds: 1e12\n", "flow.yaml:3: step 1 (waitSeconds: 1e12): `waitSeconds` must be from 0 to 600, not '1e12'"},
           Case{"- waitSeconds: -1\n", "`waitSeconds` must be from 0 to 600, not '-1'"},
           Case{"- waitSeconds: .nan\n", "`waitSeconds` must be a number, not '.nan'"},
           Case{"- waitSeconds: nan\n", "`waitSeconds` must be from 0 to 600, not 'nan'"},
           Case{"- extendedWaitUntil: {visible: a, timeout: 1e300}\n", "`timeout` must be from 0 to 600000, not '1e300'"},
           Case{"- tapOn: {text: a, timeout: 1e400}\n", "`timeout` must be a number, not '1e400'"},
           Case{"- assertLog: {text: a, timeout: -5}\n", "`timeout` must be from 0 to 600000, not '-5'"},
           Case{"- launchApp: {clearState: maybe}\n", "`clearState` must be true or false"},
           Case{"tapOn: x\n", "the steps must be a list"},
           Case{"[]\n", "the flow has no steps"},
       }) {
    try {
      app::Flow::Parse(Header + c.steps, "flow.yaml");
      // ADD_FAILURE does not leave the test, so one accepted text does not hide the results of the
      // cases after it.
      ADD_FAILURE() << "accepted: " << c.steps;
    } catch (const app::FlowError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.steps;
    }
  }
  // An unknown field in the header is refused as well, not just one in a step. This text brings
  // its own header because the fault sits there.
  EXPECT_THROW(app::Flow::Parse("appId: x\ncolour: red\n---\n- launchApp\n", "h.yaml"), app::FlowError);
}

// Texts on which the YAML reader alone would never return (a stray ',' where a node starts makes
// it produce empty documents forever), or that would grow without bound when printed.
TEST(FlowParseTest, TextsTheYamlReaderWouldNeverFinishAreRefused) {
  // `text` is the whole flow, without Header put before it, as several cases break the header or
  // the separator itself.
  struct Case {
    std::string text;
    std::string message;
  };
  for (const Case& c : {
           Case{",", "hang.yaml:1: expected a header, `---` and a list of steps"},
           Case{",a", "hang.yaml:1: expected a header, `---` and a list of steps"},
           Case{"appId: x\n---\n,\n", "hang.yaml:3: expected a header, `---` and a list of steps"},
           Case{"- launchApp\n,", "hang.yaml:"},
           Case{"a: &x [1]\nb: [*x, *x]\n", "hang.yaml:2: aliases (*name) are not used in flows"},
           Case{"appId: x\n---\n---\n- launchApp\n", "expected a header, `---` and a list of steps"},
           // A list where a name goes fails the conversion to text inside the reader.
           Case{"appId: x\n---\n- launchApp:\n    ? [a, b]\n    : true\n", "hang.yaml"},
           Case{"? [a]\n: x\n---\n- launchApp\n", "hang.yaml"},
       }) {
    try {
      // No time limit is set here: if the reader did loop on one of these texts, the test would
      // hang instead of reporting a failure.
      app::Flow::Parse(c.text, "hang.yaml");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const app::FlowError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.text;
    }
  }
}

class HostileFlowFileTest : public testing::TestWithParam<testsupport::HostileCase> {};

TEST_P(HostileFlowFileTest, IsRefusedNamingTheFile) {
  testsupport::TempDir temp;
  // The size limit is the same one FileKinds() passes when it builds the table, so the file made
  // here and the reason expected for it belong together. Change both or neither.
  testsupport::MakeHostile(GetParam().kind, temp / "flow.yaml", engine::DataFileLimit);
  try {
    // Load is given a path, where the tests above hand Parse a text, so this covers the reading of
    // the file too.
    app::Flow::Load(temp / "flow.yaml");
    FAIL() << "accepted";
  } catch (const app::FlowError& error) {
    // The message must hold the full path, not just the file name, directly followed by the reason
    // from the table.
    EXPECT_THAT(error.what(), HasSubstr((temp / "flow.yaml").string() + ": " + GetParam().reason));
  }
}

// Deep nesting is no hostile file for the YAML reader, which has its own depth guard.
std::vector<testsupport::HostileCase> FileKinds() {
  std::vector<testsupport::HostileCase> cases = testsupport::HostileCases(engine::DataFileLimit, 0);
  std::erase_if(cases, [](const auto& c) { return c.kind == testsupport::Hostile::NestedArrays || c.kind == testsupport::Hostile::NestedObjects; });
  return cases;
}

// The generator turns each case's name into the end of the test name, so googletest needs these
// names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, HostileFlowFileTest, testing::ValuesIn(FileKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

class FlowRunTest : public testing::Test {
 protected:
  // Builds a new HeadlessRun and runner, runs the steps and returns the flow's result, 0 when it
  // passed and 1 when a step failed. A test that needs a second flow on the same data calls
  // runner->Run itself, since another call here would begin with a new run.
  int Run(const std::string& steps, const std::string& layout = "layout/clicks.json") {
    run = std::make_unique<hosttest::HeadlessRun>(hosttest::Fixture(layout));
    hosttest::WriteNineSlicePicture(run->temp / "assets" / "images" / "nine.png");
    runner = std::make_unique<app::FlowRunner>(run->config, run->host, out, err);
    return runner->Run(app::Flow::Parse(Header + steps, "case.yaml"));
  }
  // Reads the file at the moment of the call, so it shows what has been saved, not what a running
  // application holds in memory.
  nlohmann::json Prefs() const {
    return nlohmann::json::parse(testsupport::ReadFile(run->temp / "data" / "prefs.json"));
  }

  // The runner writes into these streams, so they are declared before it and destroyed after it.
  // They are not emptied between flows: after a second runner->Run, `err` still holds the text of
  // the first.
  std::ostringstream out, err;
  std::unique_ptr<hosttest::HeadlessRun> run;
  // Declared after `run`, whose config and host it is built from, so it is destroyed first.
  std::unique_ptr<app::FlowRunner> runner;
};

TEST_F(FlowRunTest, AmbiguousSelectorFailsNamingTheMatches) {
  // The id `Caption` is only the last part of an object path, and both buttons have such a child.
  // The full paths in the message show how to make the selector unique.
  EXPECT_EQ(Run("- launchApp\n- tapOn: {id: Caption, timeout: 100}\n"), 1);
  EXPECT_THAT(err.str(), HasSubstr("failed at step 2 (line 4)"));
  EXPECT_THAT(err.str(), HasSubstr("ambiguous: 2 elements match"));
  EXPECT_THAT(err.str(), HasSubstr("Canvas/PressButton/Caption"));
  EXPECT_THAT(err.str(), HasSubstr("Canvas/QuitButton/Caption"));
}

TEST_F(FlowRunTest, StepsNeedARunningApplication) {
  EXPECT_EQ(Run("- assertVisible: \"Quit\"\n"), 1);
  EXPECT_THAT(err.str(), HasSubstr("expected: a running application"));
}

TEST_F(FlowRunTest, AnApplicationThatQuitsEndsNormallyAndCanBeLaunchedAgain) {
  // The second launchApp works without a stopApp because the tap on Quit has already ended the
  // first run. "Launch 2" shows that the count was saved by quitting and read again.
  ASSERT_EQ(Run("- launchApp\n- tapOn: Quit\n- launchApp\n- assertLog: \"Launch 2\"\n- tapOn: Quit\n"), 0) << err.str();
  EXPECT_EQ(runner->App(), nullptr);
  EXPECT_EQ(Prefs()["launches"], 2);
  // Same runner, new flow: the last step fails because the tap before it ended the application.
  EXPECT_EQ(runner->Run(app::Flow::Parse(std::string(Header) + "- launchApp\n- tapOn: Quit\n- assertVisible: Quit\n", "q.yaml")), 1);
  EXPECT_THAT(err.str(), HasSubstr("found: none; start it with launchApp"));
}

TEST_F(FlowRunTest, StopSavesKillDoesNotAndClearStateForgets) {
  // The count goes to 1 and 2, each saved by stopApp. The third launch logs "Launch 3" but is
  // killed, so the file still says 2.
  ASSERT_EQ(Run("- launchApp\n- stopApp\n- launchApp\n- stopApp\n- launchApp\n- assertLog: \"Launch 3\"\n- killApp\n"), 0)
      << err.str();
  EXPECT_EQ(Prefs()["launches"], 2) << "the killed run's count was never written";
  // clearState drops the saved 2 before launching, so this launch counts as the first and stopApp
  // writes 1.
  ASSERT_EQ(runner->Run(app::Flow::Parse(std::string(Header) + "- launchApp: {clearState: true}\n- stopApp\n", "again.yaml")),
            0);
  EXPECT_EQ(Prefs()["launches"], 1);
}

TEST_F(FlowRunTest, TextSelectorsMatchWholeLabelsAndWaitsAdvanceSimulatedTime) {
  // `Clicks` alone must match nothing, because a pattern has to cover the whole label and the
  // label reads "Clicks: 0" at that point; `Clicks: [0-9]` does cover it.
  EXPECT_EQ(Run(R"(- launchApp
- assertNotVisible: "Clicks"
- assertVisible: "Clicks: [0-9]"
- tapOn: "Press me"
- tapOn: "Press me"
- assertVisible: "Clicks: 2"
- waitSeconds: 3
)"),
            0)
      << err.str();
  // The wait accounts for 3 seconds of simulated time, and the upper bound leaves under half a
  // second for all the other steps. The flow does not stop the application, so App() is still
  // there to ask.
  EXPECT_GE(runner->App()->Loop().GetTime().time, 3.0);
  EXPECT_LT(runner->App()->Loop().GetTime().time, 3.5);
}

// A pattern that a backtracking engine takes exponential time over (nested stars, no match)
// answers at once: the step waits its timeout and passes.
TEST_F(FlowRunTest, APatternWithNestedStarsMatchesInLinearTime) {
  // The second pattern is accepted although `\1` alone is refused: RE2 takes a backslash with
  // several octal digits as a character code, not as a back-reference. The two assertVisible steps
  // show that nested and overlapping groups still find real labels, "Clicks: 1" and "Press me".
  EXPECT_EQ(Run(R"(- launchApp
- tapOn: "Press me"
- assertNotVisible: '(.*)*x'
- assertNotVisible: '(a)\5555555555555555555'
- assertVisible: '(C.*)*: 1'
- assertVisible: 'Pr(e|s|s|\s|me)*'
)"),
            0)
      << err.str();
}

TEST_F(FlowRunTest, SwipeDragsAScrollViewAndScreenshotsAreWritten) {
  // Written without an extension, as takeScreenshot adds `.png`. It lies outside the run's own
  // folder because that folder does not exist until Run() creates it.
  std::string shot = (std::filesystem::temp_directory_path() / "modbay-flow-swipe").string();
  EXPECT_EQ(Run("- launchApp\n- swipe: {direction: UP, id: Canvas/Scroll}\n- takeScreenshot: " + shot + "\n",
                "layout/render.json"),
            0)
      << err.str();
  auto* scroll = runner->App()->Loop().GetScene().Find("Canvas/Scroll")->GetComponent<engine::ScrollRect>();
  EXPECT_LT(scroll->VerticalNormalizedPosition(), 0.9f) << "the content moved up, showing its lower part";
  EXPECT_TRUE(std::filesystem::exists(shot + ".png"));
  // The checks above are all EXPECTs, so this line is reached and the picture removed even when
  // one of them fails.
  std::filesystem::remove(shot + ".png");
}

// Channels named in layout data are one object per name: a button raises it, every listener
// answers, the delayed one again a second later.
TEST_F(FlowRunTest, AChannelWiredInLayoutDataAnswersAButton) {
  // `timeout: 0` looks at the present state without waiting, which pins down the moment of each
  // answer. Twice is still at 1 after 0.9 s and at 2 after 1.1 s. The second tap makes it 3 at
  // once and 4 later, and the 3 second wait shows that the delayed answer comes once per tap and
  // that Now gets none.
  EXPECT_EQ(Run(R"(- launchApp
- tapOn: "Raise"
- assertVisible: {id: Now, text: "Clicks: 1", timeout: 0}
- assertVisible: {id: Twice, text: "Clicks: 1", timeout: 0}
- waitSeconds: 0.9
- assertVisible: {id: Twice, text: "Clicks: 1", timeout: 0}
- waitSeconds: 0.2
- assertVisible: {id: Twice, text: "Clicks: 2", timeout: 0}
- tapOn: "Raise"
- assertVisible: {id: Now, text: "Clicks: 2", timeout: 0}
- assertVisible: {id: Twice, text: "Clicks: 3", timeout: 0}
- waitSeconds: 3
- assertVisible: {id: Now, text: "Clicks: 2", timeout: 0}
- assertVisible: {id: Twice, text: "Clicks: 4", timeout: 0}
)",
                "layout/channels.json"),
            0)
      << err.str();
}

TEST(FlowProcessTest, FixtureFlowsPassAndFailWithTheStepAndTheTree) {
  struct Case {
    const char* flow;
    int exitCode;
    std::vector<std::string> output;
  };
  // The failing flow gives its step no timeout, so the report speaks of the default 5 s. The
  // rectangle and the caption come from layout/clicks.json; moving that button changes the
  // expected text here.
  for (const Case& c : {Case{"flows/pass.yaml", 0, {"Flow pass.yaml passed (17 steps)"}},
                        Case{"flows/fail.yaml", 1,
                             {"Flow fail.yaml failed at step 3 (line 5): tapOn: Install",
                              "expected: one visible element with text \"Install\"", "found: nothing after 5 s",
                              "Visible tree:", "PressButton [", "rect=(240, 860, 600, 200)",
                              "Canvas/PressButton/Caption: \"Press me\""}}}) {
    // A new data folder for each case, so nothing saved by the first flow reaches the second.
    testsupport::TempDir temp;
    hosttest::ProcessResult result = hosttest::RunProcess(
        {hosttest::FixtureApp(), "--headless", "--flow", hosttest::Fixture(c.flow).string(), "--layout",
         hosttest::Fixture("layout/clicks.json").string(), "--data-dir", (temp / "data").string()});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    // Each text only has to occur somewhere in the output; their order is not checked.
    for (const std::string& line : c.output) EXPECT_THAT(result.output, HasSubstr(line)) << c.flow;
  }
}

}  // namespace
