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

// Which roots a program gets from where its executable is. Paths below are relative to a temporary
// folder holding a build tree (build/), its source tree (src/) and installed trees.
TEST(AssetPathsTest, RootsFollowTheExecutablesPlace) {
  testsupport::TempDir temp;
  temp.WriteFile("build/modbay", "");
  temp.WriteFile("build/tests/host/host_tests", "");
  temp.WriteFile("prefix/bin/modbay", "");
  temp.WriteFile("prefix/share/modbay/settings.json", "{}");
  temp.WriteFile("buildx/modbay", "");
  std::filesystem::create_directories(temp / "home/bin");
  std::filesystem::create_symlink(temp / "prefix/bin/modbay", temp / "home/bin/modbay");
  struct Case {
    const char* executable;
    std::vector<std::string> roots;
  };
  for (const Case& c : {
           // Installed: its own share/modbay only, never the tree it was built in.
           Case{"prefix/bin/modbay", {"prefix/share/modbay"}},
           // A link to the installed program finds the program's data, not data beside the link.
           Case{"home/bin/modbay", {"prefix/share/modbay"}},
           // From the build tree: the installed place first, then the build's and the source's assets.
           Case{"build/modbay", {"share/modbay", "build/assets", "src/assets"}},
           Case{"build/tests/host/host_tests", {"build/tests/share/modbay", "build/assets", "src/assets"}},
           // A sibling folder whose name starts like the build folder's is not the build tree.
           Case{"buildx/modbay", {"share/modbay"}},
       }) {
    app::AssetPaths assets = app::AssetPaths::ForExecutable(temp / c.executable, temp / "build", temp / "src");
    std::vector<std::filesystem::path> expected;
    for (const std::string& root : c.roots) expected.push_back(std::filesystem::canonical(temp.Path()) / root);
    std::vector<std::filesystem::path> actual;
    for (const auto& root : assets.Roots()) actual.push_back(std::filesystem::weakly_canonical(root));
    EXPECT_EQ(actual, expected) << c.executable;
  }
}

}  // namespace
