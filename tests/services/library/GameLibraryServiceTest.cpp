#include "services/library/GameLibraryService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/MainLoop.h"
#include "engine/MainLoopDispatcher.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "services/library/GameLibraryWatcher.h"
#include "support/GameFolders.h"
#include "support/TempDir.h"

namespace {

struct Fixture {
  testsupport::TempDir temp;
  testsupport::GameFolder game{temp / "com.mojang"};
  engine::Settings settings;
  Fixture() {
    game.AddPack({.folder = "First", .uuid = testsupport::TestUuid(1), .name = "First"});
    settings.Set("game.dataFolder", game.Root().string());
  }
};

// Something else adds a pack while the application runs: with change notifications the next frame
// sees it; without them the look every few seconds does, and the window regaining focus at once.
TEST(GameLibraryServiceTest, OutsideChangesShowWithAndWithoutNotifications) {
  for (bool notifications : {true, false}) {
    SCOPED_TRACE(notifications ? "notifications" : "no notifications");
    Fixture f;
    app::GameLibraryService service(f.settings, f.temp / "data", "en", notifications);
    int changes = 0;
    service.OnChanged.AddListener([&] { ++changes; });
    ASSERT_NE(service.Library(), nullptr);
    ASSERT_EQ(service.Library()->Packs().size(), 1u);
    service.Update(0.0, false);
    changes = 0;

    f.game.AddPack({.folder = "Second", .uuid = testsupport::TestUuid(2), .name = "Second"});
    service.Update(0.5, false);
    if (notifications && service.Watching()) {
      EXPECT_EQ(changes, 1);
    } else {
      EXPECT_EQ(changes, 0);  // not looked yet
      service.Update(0.5 + app::GameLibraryService::PollSeconds, false);
      EXPECT_EQ(changes, 1);
    }
    EXPECT_EQ(service.Library()->Packs().size(), 2u);

    // Focus: a look now, whatever the time.
    f.game.AddPack({.folder = "Third", .uuid = testsupport::TestUuid(3), .name = "Third"});
    if (!notifications) {
      service.Update(0.6 + app::GameLibraryService::PollSeconds, true);
      EXPECT_EQ(changes, 2);
    }
    // Nothing new: no announcement.
    service.Update(100.0, true);
    service.Update(200.0, false);
    EXPECT_EQ(service.Library()->Packs().size(), 3u);
    EXPECT_EQ(changes, 2);
  }
}

// A change of our own (through the library) is announced once by the next refresh.
TEST(GameLibraryServiceTest, OwnChangesAreAnnouncedOnce) {
  Fixture f;
  f.game.AddWorld("w1", "World");
  app::GameLibraryService service(f.settings, f.temp / "data", "en");
  int changes = 0;
  service.OnChanged.AddListener([&] { ++changes; });
  service.Library()->Enable("First", "w1");
  service.Refresh();
  EXPECT_EQ(changes, 1);
  service.Refresh();
  service.Update(1.0, false);
  service.Update(5.0, false);
  EXPECT_EQ(changes, 1);
}


// The main loop's wake-up as a sleeping window has it (host::Host sets its own): counts calls.
std::mutex wakeMutex;
std::condition_variable woken;
int wakes = 0;

void CountWake() {
  {
    std::lock_guard lock(wakeMutex);
    ++wakes;
  }
  woken.notify_all();
}

int Wakes() {
  std::lock_guard lock(wakeMutex);
  return wakes;
}

bool WaitForWakes(int count) {
  std::unique_lock lock(wakeMutex);
  return woken.wait_for(lock, std::chrono::seconds(10), [&] { return wakes >= count; });
}

struct CountedWakes {
  CountedWakes() {
    wakes = 0;
    engine::MainLoopDispatcher::SetWakeUp(&CountWake);
  }
  ~CountedWakes() { engine::MainLoopDispatcher::SetWakeUp(nullptr); }
};

// An idle loop has nothing due and sleeps; a pack added by something else wakes it once, the
// frame it brings shows the pack, and it sleeps again (no wake-ups while nothing changes).
TEST(GameLibraryServiceTest, AnOutsideChangeWakesTheIdleLoop) {
  Fixture f;
  CountedWakes counted;
  engine::MainLoop loop;
  app::GameLibraryService service(f.settings, f.temp / "data", "en");
  ASSERT_NE(service.Library(), nullptr);
  if (!service.Watching()) GTEST_SKIP() << "no change notifications on this system";
  int changes = 0;
  service.OnChanged.AddListener([&] { ++changes; });
  loop.GetScene().Root().AddComponent<app::GameLibraryWatcher>(&service);
  loop.Run(3);
  EXPECT_FALSE(loop.NextDue().has_value());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Wakes(), 0);

  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    f.game.AddPack({.folder = "Outside" + std::to_string(n), .uuid = testsupport::TestUuid(10 + n), .name = "Outside"});
    ASSERT_TRUE(WaitForWakes(n));
    loop.Tick();
    EXPECT_EQ(changes, n);
    EXPECT_EQ(service.Library()->Packs().size(), 1u + n);
    EXPECT_FALSE(loop.NextDue().has_value());
    // Read: the waker waits for the next change instead of waking the loop over and over.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    loop.Tick();
    EXPECT_EQ(Wakes(), n);
    EXPECT_EQ(changes, n);
  }
}

// Without notifications the loop has a frame at the next look, and the look finds the pack; with
// no game folder nothing is scheduled.
TEST(GameLibraryServiceTest, WithoutNotificationsTheNextLookIsScheduled) {
  Fixture f;
  engine::MainLoop loop;
  app::GameLibraryService service(f.settings, f.temp / "data", "en", false);
  ASSERT_NE(service.Library(), nullptr);
  int changes = 0;
  service.OnChanged.AddListener([&] { ++changes; });
  loop.GetScene().Root().AddComponent<app::GameLibraryWatcher>(&service);
  loop.Tick();
  ASSERT_TRUE(loop.NextDue().has_value());
  EXPECT_DOUBLE_EQ(*loop.NextDue(), app::GameLibraryService::PollSeconds);

  f.game.AddPack({.folder = "Second", .uuid = testsupport::TestUuid(2), .name = "Second"});
  for (double due = *loop.NextDue(); loop.GetTime().time < due;) loop.Tick();
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(loop.NextDue().has_value());
  EXPECT_DOUBLE_EQ(*loop.NextDue(), loop.GetTime().time + app::GameLibraryService::PollSeconds);

  engine::Settings noGame;
  noGame.Set("game.dataFolder", (f.temp / "no game here").string());
  engine::MainLoop idle;
  app::GameLibraryService missing(noGame, f.temp / "data2", "en", false);
  EXPECT_EQ(missing.Library(), nullptr);
  idle.GetScene().Root().AddComponent<app::GameLibraryWatcher>(&missing);
  idle.Run(3);
  EXPECT_FALSE(idle.NextDue().has_value());
}

}  // namespace
