#include "services/library/GameLibraryService.h"

#include <gtest/gtest.h>

#include "engine/Settings.h"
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

}  // namespace
