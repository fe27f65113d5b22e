// How often the real screens draw when frames come as a window lets them come: the next frame when
// the loop has something due (MainLoop::NextDue), never sooner than the frame rate, and none while
// nothing is due. On the simulated clock, with a headless host that draws a frame only when it
// differs from the last one drawn, as a window does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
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

// The packaged application at 1080 x 1920, consent given, both ad networks slow to load (so the
// loading screen counts to its end).
struct PacedRun {
  PacedRun() : run({}, DrawWhenChanged()) {
    run.config.assets = app::AssetPaths::Default();
    run.config.sets = {"ads.admob.interstitial.loadSeconds=30", "ads.vantor.interstitial.loadSeconds=30",
                       "ads.vantor.rewarded.loadSeconds=30"};
    run.GiveConsent();
    application = run.Launch();
  }

  engine::MainLoop& Loop() { return application->Loop(); }
  double Time() { return Loop().GetTime().time; }
  std::uint64_t Drawn() const { return run.host.FramesDrawn(); }

  // One frame when the next one is due; false when nothing is due (a window would sleep until input).
  bool Frame() {
    std::optional<double> due = Loop().NextDue();
    if (!due) return false;
    auto& clock = dynamic_cast<engine::SimulatedClock&>(Loop().GetClock());
    clock.SetFrameDelta(std::max(FramePeriod, *due - Time()));
    application->Frame();
    return true;
  }
  // Frames until `seconds` more have passed or nothing is due, `afterFrame` after each.
  void For(double seconds, const std::function<void()>& afterFrame = {}) {
    const double end = Time() + seconds - 1e-9;
    while (Time() < end && Frame()) {
      if (afterFrame) afterFrame();
    }
  }
  bool Shown(const char* path) {
    engine::SceneObject* object = Loop().GetScene().Find(path);
    return object && object->ActiveInHierarchy();
  }

  hosttest::HeadlessRun run;
  std::unique_ptr<app::Application> application;
};

}  // namespace

TEST(FramePacingTest, TheLoadingScreenDrawsWhenItsCountChangesAndOtherwiseNotAndTheIdleModListNothing) {
  PacedRun paced;
  ASSERT_TRUE(paced.Shown("Canvas/LoadingScreen"));
  ASSERT_TRUE(paced.Shown("Canvas/LoadingScreen/Progress/preloaderOverlay"));
  engine::Label* label = paced.Loop().GetScene().Find("Canvas/LoadingScreen/Progress/progressText")->GetComponent<engine::Label>();
  ASSERT_NE(label, nullptr);

  // The first second shows the overlay and nothing moves: after the first frame, none is drawn,
  // though the ads manager's waits for the preload wake the loop ten times a second.
  ASSERT_TRUE(paced.Frame());
  const std::uint64_t first = paced.Drawn();
  EXPECT_EQ(first, 1u);
  int iterations = 0;
  paced.For(0.9, [&] { ++iterations; });
  EXPECT_EQ(paced.Drawn(), first);
  EXPECT_GE(iterations, 8);

  // Counting: a frame drawn for each new per cent and for nothing else, every per cent shown in
  // order (100 of them over the 6 s count).
  paced.For(0.2);
  ASSERT_FALSE(paced.Shown("Canvas/LoadingScreen/Progress/preloaderOverlay"));
  std::string text = label->Text();
  int changes = 0;
  bool inOrder = true;
  const std::uint64_t before = paced.Drawn();
  paced.For(4.0, [&] {
    if (label->Text() == text) return;
    inOrder = inOrder && std::stoi(label->Text()) == std::stoi(text) + 1;
    text = label->Text();
    ++changes;
  });
  EXPECT_EQ(paced.Drawn() - before, static_cast<std::uint64_t>(changes));
  EXPECT_TRUE(inOrder) << "every per cent in turn";
  EXPECT_NEAR(changes, 4.0 * 100 / 6, 2);
  ASSERT_TRUE(paced.Shown("Canvas/LoadingScreen"));

  // The count ends, the mod list opens, and once the banner and the list have settled nothing is
  // due: the loop stops, and no frame is drawn.
  paced.For(8.0);
  ASSERT_FALSE(paced.Shown("Canvas/LoadingScreen"));
  ASSERT_TRUE(paced.Shown("Canvas/ModSelectionScreen"));
  for (int i = 0; i < 600 && paced.Frame(); ++i) {
  }
  const std::uint64_t settled = paced.Drawn();
  EXPECT_FALSE(paced.Frame()) << "nothing is due on the idle mod list";
  EXPECT_EQ(paced.Drawn(), settled);
}
