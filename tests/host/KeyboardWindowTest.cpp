// The real program in a window under Xvfb, driven by the keyboard alone with xdotool: after the
// developer console has been opened and closed, Tab and Enter work again at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "HostTestSupport.h"
#include "support/TempDir.h"

namespace {

using hosttest::ProcessResult;
using hosttest::RunProcess;
using ::testing::HasSubstr;

// On the consent screen: Tab focuses "Ad settings", the console opens and closes, Tab moves on to
// "Accept" and Enter accepts, which stores the consent choices at once. Every wait is bounded.
const char* ConsoleScript = R"sh(set -u
"$APP" --data-dir "$DATA" >"$LOG" 2>&1 &
pid=$!
stop() { kill "$pid" 2>/dev/null; wait "$pid"; exit "$1"; }
wait_for() {
  i=0
  while ! grep -q "$1" "$2"; do
    i=$((i + 1))
    [ "$i" -gt 400 ] && { echo "gave up waiting for: $1"; stop 90; }
    sleep 0.05
  done
}
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^ModBay$' | head -n 1)
[ -n "$wid" ] || { echo "no window"; stop 91; }
wait_for "Application started" "$LOG"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
sleep 0.3
for key in Tab grave grave Tab Return; do
  xdotool key --window "$wid" "$key"
  sleep 0.2
done
touch "$DATA/prefs.json"
wait_for "IsAdmobNpa" "$DATA/prefs.json"
echo "consent given"
xdotool key --window "$wid" ctrl+q
i=0
while kill -0 "$pid" 2>/dev/null; do i=$((i + 1)); [ "$i" -gt 200 ] && { echo "still running"; stop 92; }; sleep 0.05; done
wait "$pid"
echo "exit $?"
)sh";

TEST(KeyboardWindowTest, TabAndEnterWorkAgainOnceTheConsoleIsClosed) {
  if (RunProcess({"sh", "-c", "command -v xvfb-run"}).exitCode != 0) GTEST_SKIP() << "xvfb-run is not installed";
  testsupport::TempDir temp;
  std::filesystem::path script = temp.WriteFile("keys.sh", ConsoleScript);
  std::filesystem::path log = temp / "app.log";
  std::filesystem::create_directories(temp / "data");
  ProcessResult result = RunProcess({"timeout", "120", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "sh", script.string()},
                                    {{"APP", hosttest::RealApp()},
                                     {"DATA", (temp / "data").string()},
                                     {"LOG", log.string()},
                                     {"HOME", temp.Path().string()},
                                     {"XDG_DATA_HOME", (temp / "share").string()},
                                     {"XDG_CONFIG_HOME", (temp / "config").string()}});
  std::string appLog = std::filesystem::exists(log) ? testsupport::ReadFile(log) : "";
  ASSERT_EQ(result.exitCode, 0) << result.output << appLog;
  EXPECT_THAT(result.output, HasSubstr("consent given"));
  EXPECT_THAT(result.output, HasSubstr("exit 0")) << appLog;
  auto prefs = nlohmann::json::parse(testsupport::ReadFile(temp / "data" / "prefs.json"));
  EXPECT_TRUE(prefs.contains("IsAdmobNpa")) << prefs.dump();
}

}  // namespace
