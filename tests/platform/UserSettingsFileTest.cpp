/*
 * Checks how single settings are stored in a JSON file and loaded back into engine::Settings.
 * Store changes one key at a time and throws when the existing content is unusable, leaving the
 * file as it was. LoadInto is lenient: with an unusable or missing file it does not throw, and
 * values already set stay.
 */
#include <gtest/gtest.h>

#include "engine/Settings.h"
#include "platform/GameLocations.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

namespace {

using platform::UserSettingsFile;

TEST(UserSettingsFileTest, StoreKeepsTheOtherKeysAndLoadReadsThemBack) {
  testsupport::TempDir temp;
  // Neither parent folder exists yet, so the first Store has to create both.
  const std::filesystem::path file = temp / "config" / "modbay" / "settings.json";
  UserSettingsFile::Store("game.dataFolder", "/games/one", file);
  UserSettingsFile::Store("fileOpener", "import", file);
  UserSettingsFile::Store("game.dataFolder", "/games/two", file);
  engine::Settings settings;
  UserSettingsFile::LoadInto(settings, file);
  EXPECT_EQ(settings.GetString("game.dataFolder"), "/games/two");
  EXPECT_EQ(settings.GetString("fileOpener"), "import");
  // Nothing but the file itself is left in its folder.
  EXPECT_EQ(testsupport::FolderEntries(file.parent_path()), std::vector<std::string>{"settings.json"});
}

TEST(UserSettingsFileTest, AFileThatIsNotOursIsNeitherWrittenOverNorFatal) {
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "{\"game.dataFolder\": "},
      {"an array", "[1, 2]"},
      {"nested without bound", testsupport::NestedJson(100000, true)},
  };
  for (const auto& [label, text] : cases) {
    SCOPED_TRACE(label);
    testsupport::TempDir temp;
    const std::filesystem::path file = temp.WriteFile("settings.json", text);
    EXPECT_THROW(UserSettingsFile::Store("fileOpener", "import", file), std::exception);
    EXPECT_EQ(testsupport::ReadFile(file), text);
    engine::Settings settings;
    // Set beforehand to show that a failed load leaves earlier values alone.
    settings.Set("fileOpener", "auto");
    EXPECT_NO_THROW(UserSettingsFile::LoadInto(settings, file));
    EXPECT_EQ(settings.GetString("fileOpener"), "auto");
  }
  testsupport::TempDir temp;
  engine::Settings settings;
  EXPECT_NO_THROW(UserSettingsFile::LoadInto(settings, temp / "missing.json"));
  // Opening a pipe for reading normally blocks until a writer appears, and none does here, so
  // LoadInto must return without waiting for one.
  testsupport::MakeHostile(testsupport::Hostile::NamedPipe, temp / "fifo.json", 0);
  EXPECT_NO_THROW(UserSettingsFile::LoadInto(settings, temp / "fifo.json"));
}

}  // namespace
