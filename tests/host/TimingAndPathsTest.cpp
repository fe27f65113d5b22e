// Frame pacing deadlines and the search order of the packaged data roots.
#include <gtest/gtest.h>

#include "app/AssetPaths.h"
#include "host/FramePacer.h"
#include "support/TempDir.h"

namespace {

using Clock = host::FramePacer::Clock;
using std::chrono::milliseconds;

TEST(FramePacerTest, DeadlinesAdvanceByWholePeriods) {
  Clock::time_point start{};
  const milliseconds period(16);
  struct Case {
    milliseconds frameEnd;  // when the frame ended, after `start`
    milliseconds expected;  // the next deadline, after `start`
  };
  for (Case c : {Case{milliseconds(5), milliseconds(16)},      // early: wait for the deadline
                 Case{milliseconds(20), milliseconds(16)},     // a little late: no extra wait
                 Case{milliseconds(40), milliseconds(40)}}) {  // far behind: count from now, no rush
    EXPECT_EQ(host::FramePacer::NextDeadline(start, start + c.frameEnd, period), start + c.expected)
        << "frame ended at " << c.frameEnd.count() << " ms";
  }
}

TEST(AssetPathsTest, SearchesRootsInOrderAndStaysInside) {
  testsupport::TempDir temp;
  temp.WriteFile("build/images/a.png", "built");
  temp.WriteFile("source/images/a.png", "source");
  temp.WriteFile("source/layout/main.json", "{}");
  app::AssetPaths assets({temp / "build", temp / "source"});

  EXPECT_EQ(assets.Find("images/a.png"), temp / "build" / "images" / "a.png");
  EXPECT_EQ(assets.Find("layout/main.json"), temp / "source" / "layout" / "main.json");
  EXPECT_EQ(assets.RootFor("layout"), temp / "source");
  EXPECT_EQ(assets.RootFor("missing"), temp / "build");
  for (const char* outside : {"../source/layout/main.json", "/etc/passwd", "images/../../source/images/a.png", ""}) {
    EXPECT_TRUE(assets.Find(outside).empty()) << outside;
  }
  app::AssetPaths withoutBuild({temp / "nothing-built-yet", temp / "source"});
  EXPECT_EQ(withoutBuild.Primary(), temp / "source");
}

}  // namespace
