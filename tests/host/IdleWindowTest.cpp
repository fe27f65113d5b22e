// The real program in a window under Xvfb: idle, with nothing due, it makes no loop iteration
// (two runs idle for two and for four seconds count the same iterations), a stop request from
// another thread wakes it at once, and what changes the picture while it sleeps still draws a
// frame: the window unmapped and mapped again, the pointer moving over the buttons, and a panel
// whose colour fades while its rectangle stays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HostTestSupport.h"

namespace {

using hosttest::ProcessResult;
using hosttest::RunProcess;

// Every wait is bounded; the script says which one gave up.
const char* IdleScript = R"SH(set -u
"$APP" --data-dir "$DATA" --stats --log-level debug >"$LOG" 2>&1 &
pid=$!
frames() { grep -c "Frame drawn" "$LOG"; }
wait_for_frames_above() {
  i=0
  while [ "$(frames)" -le "$1" ]; do
    i=$((i + 1))
    if [ "$i" -gt 100 ]; then echo "no frame drawn after: $2"; kill "$pid"; wait "$pid"; exit 90; fi
    sleep 0.05
  done
}
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^ModBay$' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill "$pid"; exit 91; }
sleep "$IDLE"
if [ "$ACT" = 1 ]; then
  n=$(frames)
  xdotool windowunmap --sync "$wid"
  xdotool windowmap --sync "$wid"
  wait_for_frames_above "$n" "unmap and map"
  n=$(frames)
  for y in 100 200 300 400 500 600 700 800 900; do xdotool mousemove --window "$wid" 270 "$y"; sleep 0.05; done
  wait_for_frames_above "$n" "the pointer over the buttons"
fi
start=$(date +%s%N)
kill -TERM "$pid"
i=0
while kill -0 "$pid" 2>/dev/null; do
  i=$((i + 1))
  if [ "$i" -gt 200 ]; then echo "did not stop"; kill -KILL "$pid"; exit 92; fi
  sleep 0.01
done
wait "$pid"
end=$(date +%s%N)
echo "stopped in $(( (end - start) / 1000000 )) ms"
)SH";

struct IdleRun {
  int iterations = -1;
  int stopMs = -1;
  std::string output;
};

IdleRun RunIdle(const char* idleSeconds, bool act) {
  testsupport::TempDir temp;
  std::filesystem::path script = temp.WriteFile("idle.sh", IdleScript);
  std::filesystem::path log = temp / "app.log";
  ProcessResult result = RunProcess({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "sh", script.string()},
                                    {{"APP", hosttest::RealApp()},
                                     {"DATA", (temp / "data").string()},
                                     {"LOG", log.string()},
                                     {"IDLE", idleSeconds},
                                     {"ACT", act ? "1" : "0"},
                                     {"HOME", temp.Path().string()},
                                     {"XDG_DATA_HOME", (temp / "share").string()}});
  IdleRun run;
  run.output = result.output + (std::filesystem::exists(log) ? testsupport::ReadFile(log) : "");
  if (result.exitCode != 0) return run;
  if (std::size_t at = run.output.find("loop iterations "); at != std::string::npos) {
    run.iterations = std::atoi(run.output.c_str() + at + 16);
  }
  if (std::size_t at = run.output.find("stopped in "); at != std::string::npos) run.stopMs = std::atoi(run.output.c_str() + at + 11);
  return run;
}

TEST(IdleWindowTest, SleepsWhileNothingIsDueAndWakesForAStopAtOnce) {
  if (RunProcess({"sh", "-c", "command -v xvfb-run"}).exitCode != 0) GTEST_SKIP() << "xvfb-run is not installed";
  IdleRun shortIdle = RunIdle("2", false);
  IdleRun longIdle = RunIdle("4", false);
  ASSERT_GE(shortIdle.iterations, 1) << shortIdle.output;
  ASSERT_GE(longIdle.iterations, 1) << longIdle.output;
  // Two more idle seconds: no more iterations (start-up timing may vary by a frame or two; a
  // loop that polls at ten a second would add twenty).
  EXPECT_LE(longIdle.iterations, shortIdle.iterations + 3) << shortIdle.output << longIdle.output;
  // The stop request wakes the sleeping loop; it does not wait for some time-out.
  EXPECT_GE(longIdle.stopMs, 0);
  EXPECT_LT(longIdle.stopMs, 1500) << longIdle.output;
}

TEST(IdleWindowTest, DrawsAfterAnUnmapAndMapAndForThePointerWhileIdle) {
  if (RunProcess({"sh", "-c", "command -v xvfb-run"}).exitCode != 0) GTEST_SKIP() << "xvfb-run is not installed";
  IdleRun run = RunIdle("1", true);
  EXPECT_GE(run.iterations, 1) << run.output;
  EXPECT_THAT(run.output, testing::Not(testing::HasSubstr("no frame drawn after"))) << run.output;
}

// A panel stands still for two seconds (the window goes idle), then only its alpha changes for a
// second and a half: frames are drawn all along, since the frame's fingerprint holds colours.
const char* FadeScript = R"SH(
"$APP" --layout "$LAYOUT" --data-dir "$DATA" --stats --log-level debug >"$LOG" 2>&1 &
pid=$!
wait_for "Frame drawn"
wait_for "Fade started"
before=$(count "Frame drawn")
wait_for "Fade ended"
after=$(count "Frame drawn")
echo "frames drawn while fading: $((after - before))"
stop
)SH";

TEST(IdleWindowTest, DrawsWhileOnlyAColourChanges) {
  if (RunProcess({"sh", "-c", "command -v Xvfb"}).exitCode != 0) GTEST_SKIP() << "Xvfb is not installed";
  testsupport::TempDir temp;
  std::filesystem::path log = temp / "app.log";
  ProcessResult result = hosttest::RunWindowScript(temp, FadeScript,
                                                   {{"APP", hosttest::FixtureApp()},
                                                    {"LAYOUT", hosttest::Fixture("layout/fade.json").string()},
                                                    {"DATA", (temp / "data").string()},
                                                    {"LOG", log.string()},
                                                    {"HOME", temp.Path().string()},
                                                    {"XDG_DATA_HOME", (temp / "share").string()}});
  std::string output = result.output + (std::filesystem::exists(log) ? testsupport::ReadFile(log) : "");
  ASSERT_EQ(result.exitCode, 0) << output;
  std::size_t at = output.find("frames drawn while fading: ");
  ASSERT_NE(at, std::string::npos) << output;
  // A second and a half at the frame rate; far fewer on a slow machine, but never one or none.
  EXPECT_GE(std::atoi(output.c_str() + at + 27), 5) << output;
}

}  // namespace
