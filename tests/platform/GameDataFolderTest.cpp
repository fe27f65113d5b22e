#include "platform/GameDataFolder.h"

#include <gtest/gtest.h>

#include "platform/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

// One list of launcher folders serves game detection and the importer: the first that exists
// gives games/com.mojang; the setting wins over all of them.
TEST(GameDataFolderTest, TheFirstLauncherFolderThatExistsOrTheSetting) {
  struct Case {
    const char* label;
    std::vector<const char*> folders;  // made under the temporary folder
    const char* setting;               // game.dataFolder, "" when unset
    const char* expected;              // relative to the temporary folder, "" for none
    std::vector<const char*> plainFiles = {};  // files where a launcher folder could be
  };
  const std::vector<Case> cases = {
      {"nothing", {}, "", ""},
      {"XDG data home", {"xdg/mcpelauncher"}, "", "xdg/mcpelauncher/games/com.mojang"},
      {"native launcher", {"home/.local/share/mcpelauncher"}, "", "home/.local/share/mcpelauncher/games/com.mojang"},
      {"Flatpak", {"home/.var/app/io.mrarm.mcpelauncher/data/mcpelauncher"}, "",
       "home/.var/app/io.mrarm.mcpelauncher/data/mcpelauncher/games/com.mojang"},
      {"XDG first", {"home/.var/app/io.mrarm.mcpelauncher/data/mcpelauncher", "xdg/mcpelauncher"}, "",
       "xdg/mcpelauncher/games/com.mojang"},
      {"native before Flatpak",
       {"home/.var/app/io.mrarm.mcpelauncher/data/mcpelauncher", "home/.local/share/mcpelauncher"}, "",
       "home/.local/share/mcpelauncher/games/com.mojang"},
      {"the setting wins", {"xdg/mcpelauncher"}, "mine/com.mojang", "mine/com.mojang"},
      {"a plain file first, a real folder later", {"home/.var/app/io.mrarm.mcpelauncher/data/mcpelauncher"}, "",
       "home/.var/app/io.mrarm.mcpelauncher/data/mcpelauncher/games/com.mojang", {"xdg/mcpelauncher"}},
      {"only plain files", {}, "", "", {"xdg/mcpelauncher", "home/.local/share/mcpelauncher"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir temp;
    ScopedEnvironment environment;
    environment.Set("HOME", (temp / "home").string());
    environment.Set("XDG_DATA_HOME", (temp / "xdg").string());
    for (const char* folder : c.folders) std::filesystem::create_directories(temp / folder);
    for (const char* file : c.plainFiles) temp.WriteFile(file, "not a folder");
    engine::Settings settings;
    if (*c.setting) settings.Set(std::string(platform::GameDataFolderKey), (temp / c.setting).string());
    std::optional<std::filesystem::path> found = platform::GameDataFolder::Find(settings);
    if (*c.expected) {
      ASSERT_TRUE(found);
      EXPECT_EQ(*found, temp / c.expected);
    } else {
      EXPECT_FALSE(found);
    }
  }
}

}  // namespace
