// The window's side of importing, as a user meets it: real processes in a real window under Xvfb,
// a temporary runtime folder for the one-window socket, real add-on files and a real game folder.
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>

#include "host/HostTestSupport.h"
#include "platform/PackageFixtures.h"
#include "support/TempDir.h"

namespace {

using hosttest::ProcessResult;
using hosttest::RunProcess;
using testing::HasSubstr;
using testing::Not;

const std::string GameFolder = "share/mcpelauncher/games/com.mojang";

// What every window run here shares: its own data, runtime and XDG folders, the consent already
// given (so the mod list opens after the loading screen), and the launcher's data folder.
struct DesktopRun {
  DesktopRun() {
    std::filesystem::create_directories(temp / "data");
    std::ofstream(temp / "data" / "prefs.json") << R"({"IsAdmobNpa": "0", "IsVantorAdsConsent": "true"})";
    std::filesystem::create_directories(temp / "run");
    chmod((temp / "run").c_str(), 0700);
    std::filesystem::create_directories(temp / "share/mcpelauncher");
  }

  ProcessResult Run(const char* scriptText, std::map<std::string, std::string> extra = {}) {
    std::filesystem::path script = temp.WriteFile("window.sh", scriptText);
    std::map<std::string, std::string> environment = {{"APP", hosttest::RealApp()},
                                                      {"DATA", (temp / "data").string()},
                                                      {"LOG", (temp / "app.log").string()},
                                                      {"XDG_RUNTIME_DIR", (temp / "run").string()},
                                                      {"XDG_DATA_HOME", (temp / "share").string()},
                                                      {"XDG_CONFIG_HOME", (temp / "config").string()},
                                                      {"HOME", (temp / "home").string()},
                                                      {"GAME", (temp / GameFolder).string()},
                                                      {"FIXTURES", (std::filesystem::path(MODBAY_SOURCE_DIR) / "tests/flows/fixtures").string()}};
    environment.insert(extra.begin(), extra.end());
    ProcessResult result = RunProcess({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "sh", script.string()}, environment);
    appLog = std::filesystem::exists(temp / "app.log") ? testsupport::ReadFile(temp / "app.log") : "";
    return result;
  }

  testsupport::TempDir temp;
  std::string appLog;
};

const char* WaitFor = R"sh(
wait_for() {
  i=0
  while ! grep -q "$1" "$2"; do
    i=$((i + 1))
    if [ "$i" -gt 1200 ]; then echo "gave up waiting for: $1"; kill "$pid"; wait "$pid"; exit 90; fi
    sleep 0.05
  done
}
)sh";

// A second `modbay FILE...` (relative names, from another folder) finds the running window, hands
// the files over and ends; the window imports them in one batch.
std::string HandOverScript() {
  return std::string("set -u\n") + WaitFor + R"sh(
"$APP" --data-dir "$DATA" >"$LOG" 2>&1 &
pid=$!
wait_for "Application started" "$LOG"
ls "$XDG_RUNTIME_DIR"
cd "$FIXTURES"
"$APP" --data-dir "$DATA" TinyPack.mcpack TinyColours.mcpack >"$SECOND" 2>&1
echo "second exit $?"
cat "$SECOND"
wait_for "Import result -> TinyColours.mcpack" "$LOG"
kill -TERM "$pid"
wait "$pid"
echo "first exit $?"
echo "left: $(ls -A "$XDG_RUNTIME_DIR" | tr '\n' ' ')"
)sh";
}

TEST(DesktopImportTest, ASecondModbayHandsItsFilesToTheRunningWindow) {
  if (RunProcess({"sh", "-c", "command -v xvfb-run"}).exitCode != 0) GTEST_SKIP() << "xvfb-run is not installed";
  DesktopRun run;
  const std::string script = HandOverScript();
  ProcessResult result = run.Run(script.c_str(), {{"SECOND", (run.temp / "second.log").string()}});
  ASSERT_EQ(result.exitCode, 0) << result.output << run.appLog;
  EXPECT_THAT(result.output, HasSubstr(".instance.sock"));
  EXPECT_THAT(result.output, HasSubstr("second exit 0"));
  EXPECT_THAT(result.output, HasSubstr("modbay: the running ModBay window took over 2 file(s)"));
  // The second run opened no window of its own: its output has no start of an application.
  EXPECT_THAT(testsupport::ReadFile(run.temp / "second.log"), Not(HasSubstr("Application started")));
  EXPECT_THAT(run.appLog, HasSubstr("Files handed over by another modbay -> 2"));
  EXPECT_THAT(run.appLog, HasSubstr("Import result -> TinyPack.mcpack: added Tiny Flow Pack 1.0.0;"));
  EXPECT_THAT(run.appLog, HasSubstr("Import result -> TinyColours.mcpack: added Tiny Flow Colours 1.2.0;"));
  EXPECT_TRUE(std::filesystem::is_regular_file(run.temp / GameFolder / "behavior_packs/Tiny Flow Pack/manifest.json"));
  EXPECT_TRUE(std::filesystem::is_regular_file(run.temp / GameFolder / "resource_packs/Tiny Flow Colours/manifest.json"));
  EXPECT_THAT(result.output, HasSubstr("first exit 0"));
  // The window's socket went with it; only the lock file stays.
  EXPECT_THAT(result.output, Not(HasSubstr(".instance.sock ")));
}

// Ctrl+Q while a long batch imports: the progress popup is up, the import stops, the window ends
// normally, and no unfinished pack is left in the game folder.
std::string CancelScript() {
  return std::string("set -u\n") + WaitFor + R"sh(
set -- 
i=0
while [ "$i" -lt 60 ]; do set -- "$@" "$BIG"; i=$((i + 1)); done
"$APP" --data-dir "$DATA" "$@" >"$LOG" 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^ModBay$' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill "$pid"; exit 91; }
wait_for "Import progress shown" "$LOG"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" ctrl+q
i=0
while kill -0 "$pid" 2>/dev/null; do i=$((i + 1)); [ "$i" -gt 400 ] && { echo "still running"; kill -9 "$pid"; exit 92; }; sleep 0.05; done
wait "$pid"
echo "exit $?"
echo "packs: $(ls -A "$GAME/behavior_packs" | tr '\n' '|')"
)sh";
}

TEST(DesktopImportTest, CtrlQDuringAnImportStopsItAndLeavesNothingHalfDone) {
  if (RunProcess({"sh", "-c", "command -v xvfb-run"}).exitCode != 0) GTEST_SKIP() << "xvfb-run is not installed";
  DesktopRun run;
  // One behaviour pack of 8 MB in 128 stored files; the batch imports it 60 times over.
  std::string content = testsupport::PatternBytes(64 * 1024);
  std::vector<fixtures::ZipEntry> entries = {
      {"manifest.json",
       R"({"format_version": 2, "header": {"name": "Big Pack", "uuid": "0d3c9b52-8a41-4e7f-b2c6-91e5a7f3d024", "version": [1, 0, 0]},
           "modules": [{"type": "data", "uuid": "6f2a8e14-c3b7-4d95-a1e0-2b7c9d4f8e63", "version": [1, 0, 0]}]})"}};
  for (int i = 0; i < 128; ++i) {
    fixtures::ZipEntry entry{"functions/part" + std::to_string(i) + ".mcfunction", ""};
    entry.borrowed = content;
    entry.store = true;
    entries.push_back(entry);
  }
  fixtures::WriteZip(run.temp / "Big.mcpack", entries);

  ProcessResult result = run.Run(CancelScript().c_str(), {{"BIG", (run.temp / "Big.mcpack").string()}});
  ASSERT_EQ(result.exitCode, 0) << result.output << run.appLog;
  EXPECT_THAT(result.output, HasSubstr("exit 0"));
  EXPECT_THAT(run.appLog, HasSubstr("Quit by keyboard shortcut"));
  EXPECT_THAT(run.appLog, HasSubstr("Import cancelled at shutdown"));
  EXPECT_THAT(run.appLog, HasSubstr("Application stopped"));
  // The batch did not run to its end, and what is there is whole: no temporary folder, and the
  // pack folder (when an earlier round finished) holds every file.
  EXPECT_THAT(run.appLog, Not(HasSubstr("Import result -> ")));
  EXPECT_THAT(result.output, Not(HasSubstr(".modbay-import-")));
  std::filesystem::path pack = run.temp / GameFolder / "behavior_packs/Big Pack";
  if (std::filesystem::exists(pack)) {
    EXPECT_EQ(testsupport::FolderEntries(pack / "functions").size(), 128u);
  }
}

}  // namespace
