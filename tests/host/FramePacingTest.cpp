// How often the real screens draw when frames come as a window lets them come: the next frame when
// the loop has something due (MainLoop::NextDue), never sooner than the frame rate, and none while
// nothing is due. On the simulated clock, with a headless host that draws a frame only when it
// differs from the last one drawn, as a window does.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "HostTestSupport.h"
#include "engine/MainLoop.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/ui/Label.h"

namespace {

constexpr double FramePeriod = 1.0 / 60.0;

host::HostOptions DrawWhenChanged() {
  host::HostOptions options;
  options.width = 1080;
  options.height = 1920;
  options.drawWhenChanged = true;
  return options;
}

// The packaged application at 1080 x 1920, consent given.
struct PacedRun {
  PacedRun() : run({}, DrawWhenChanged()) {
    run.config.assets = app::AssetPaths::Default();
    // Both ad networks take their time, so the loading screen counts to its end.
    run.config.sets = {"ads.admob.interstitial.loadSeconds=30", "ads.vantor.interstitial.loadSeconds=30",
                       "ads.vantor.rewarded.loadSeconds=30"};
    run.GiveConsent();
  }

  void Launch() { application = run.Launch(); }

  engine::MainLoop& Loop() { return application->Loop(); }
  double Time() { return Loop().GetTime().time; }

  // One frame when the next one is due; false when nothing is due (a window would sleep until input).
  bool Frame() {
    std::optional<double> due = Loop().NextDue();
    if (!due) return false;
    auto& clock = dynamic_cast<engine::SimulatedClock&>(Loop().GetClock());
    clock.SetFrameDelta(std::max(FramePeriod, *due - Time()));
    application->Frame();
    return true;
  }
  // Frames until `seconds` more have passed, or nothing is due; the loop iterations it took.
  int For(double seconds) {
    const double end = Time() + seconds - 1e-9;
    int iterations = 0;
    while (Time() < end && Frame()) ++iterations;
    return iterations;
  }
  bool Shown(const char* path) {
    engine::SceneObject* object = Loop().GetScene().Find(path);
    return object && object->ActiveInHierarchy();
  }

  hosttest::HeadlessRun run;
  std::unique_ptr<app::Application> application;
};

}  // namespace

TEST(FramePacingTest, TheLoadingScreenDrawsItsCountOnceASecondAndTheIdleModListNothing) {
  PacedRun paced;
  paced.Launch();
  ASSERT_TRUE(paced.Shown("Canvas/LoadingScreen"));
  const char* progress = "Canvas/LoadingScreen/Progress/progressText";
  engine::Label* label = paced.Loop().GetScene().Find(progress)->GetComponent<engine::Label>();
  ASSERT_NE(label, nullptr);

  // Past the uncounted first second, then four counted seconds: four steps of the count, each
  // drawn once, though the ads manager's waits for the preload wake the loop ten times a second.
  paced.For(1.5);
  ASSERT_FALSE(paced.Shown("Canvas/LoadingScreen/Progress/preloaderOverlay")) << "counting";
  EXPECT_EQ(label->Text(), "00%");
  const std::uint64_t before = paced.run.host.FramesDrawn();
  const int iterations = paced.For(4.0);
  EXPECT_EQ(paced.run.host.FramesDrawn() - before, 4u);
  EXPECT_GE(iterations, 30) << "the preload's waits kept the loop going";
  EXPECT_EQ(label->Text(), "66%") << "4.5 counted seconds of 6";
  ASSERT_TRUE(paced.Shown("Canvas/LoadingScreen"));

  // The count ends, the mod list opens, and once the banner and the list have settled nothing is
  // due: the loop stops, and no frame is drawn.
  paced.For(8.0);
  ASSERT_FALSE(paced.Shown("Canvas/LoadingScreen"));
  ASSERT_TRUE(paced.Shown("Canvas/ModSelectionScreen"));
  for (int i = 0; i < 600 && paced.Frame(); ++i) {
  }
  const std::uint64_t settled = paced.run.host.FramesDrawn();
  EXPECT_FALSE(paced.Frame()) << "nothing is due on the idle mod list";
  EXPECT_EQ(paced.run.host.FramesDrawn(), settled);
}
