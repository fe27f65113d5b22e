// The game library on the command line as a user runs it: a real process on a game folder built
// here, the exit code, the lines or the JSON it prints, the files it leaves.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

#include "host/HostTestSupport.h"
#include "support/GameFolders.h"
#include "support/TempDir.h"

namespace {

using testsupport::TestUuid;

// Library commands run here as real processes on a small game folder with three packs and two
// worlds, built anew for each setup. Commands of one setup share nothing but the files in its
// temporary folder, so a later command sees what an earlier one wrote there. The table test runs a
// row's preparing commands, then the command under test, and checks exit code, output and files.
// The other tests cover which game folder is chosen and which command lines are usage errors.
struct GameSetup {
  testsupport::TempDir temp;
  // Must stay below temp: members are initialised in the order of their declaration, and this path
  // is built from temp.
  testsupport::GameFolder game{temp / "share/mcpelauncher/games/com.mojang"};
  GameSetup() {
    // Mobs needs Mobs Art, which is present, so turning it on can bring its dependency along.
    game.AddPack({.type = "behavior", .folder = "Mobs", .uuid = TestUuid(1), .name = "Mobs", .dependencies = {TestUuid(2)}});
    // The one pack with a version of its own, which shows whether a command writes each pack's
    // version: 1.2.0 has to come out as [1,2,0] in the world's file and in the JSON list.
    game.AddPack({.type = "resource", .folder = "Mobs Art", .uuid = TestUuid(2), .version = "1.2.0", .name = "Mobs Art", .formatVersion = 3});
    // No pack here has the uuid this one needs, so turning Lonely on must be refused.
    game.AddPack({.type = "behavior", .folder = "Lonely", .uuid = TestUuid(3), .name = "Lonely", .dependencies = {TestUuid(9)}});
    // The last number becomes the seconds of the last played time: 10 is printed as 00:00:10Z and
    // 20 as 00:00:20Z. The second world is the more recent, so listing by time reverses the order
    // in which they were added.
    game.AddWorld("w1", "First", 10);
    game.AddWorld("w2", "Second", 20);
  }
  hosttest::ProcessResult Run(std::vector<std::string> arguments) const {
    // The list is taken by value, so putting the program in front leaves the caller's row
    // unchanged.
    arguments.insert(arguments.begin(), hosttest::RealApp());
    return hosttest::RunProcess(arguments, {{"HOME", (temp / "home").string()},
                                            {"XDG_DATA_HOME", (temp / "share").string()},
                                            {"XDG_CONFIG_HOME", (temp / "config").string()}});
  }
};

struct Case {
  const char* label;
  // They run on the same setup as the command under test, which therefore starts from the state
  // they leave.
  std::vector<std::vector<std::string>> before;  // commands run first, each must succeed
  std::vector<std::string> arguments;
  int exitCode;
  std::vector<std::string> output;  // pieces the output must hold
  // Looks at the files after the command has ended; it may be empty, and it does not get the
  // output.
  std::function<void(const GameSetup&)> check;
};

// Comparing parsed values ignores spacing and the order of keys. A file that is missing or
// malformed makes the test fail rather than compare as empty.
nlohmann::json ReadJson(const std::filesystem::path& file) { return nlohmann::json::parse(testsupport::ReadFile(file)); }

TEST(LibraryCommandTest, CommandsPrintWhatTheyDidAndExitWithTheOutcome) {
  const std::string bp = TestUuid(1), rp = TestUuid(2);
  const std::vector<Case> cases = {
      {"worlds, last played first", {}, {"--worlds"}, 0, {"w2\tSecond\t2026-01-01T00:00:20Z\nw1\tFirst\t2026-01-01T00:00:10Z\n"}, {}},
      {"enable with its dependency", {}, {"--enable", "Mobs", "--world", "First"}, 0,
       {"turned on \"Mobs\" 1.0.0 (behavior) in \"First\"", "turned on \"Mobs Art\" 1.2.0 (resource) in \"First\""},
       [&](const GameSetup& s) {
         // Only Mobs was named, yet each pack must be in the list of its own kind. Comparing the
         // whole array also rules out extra or doubled entries.
         EXPECT_EQ(ReadJson(s.game.WorldFolder("w1") / "world_behavior_packs.json"),
                   nlohmann::json::parse(R"([{"pack_id":")" + bp + R"(","version":[1,0,0]}])"));
         EXPECT_EQ(ReadJson(s.game.WorldFolder("w1") / "world_resource_packs.json"),
                   nlohmann::json::parse(R"([{"pack_id":")" + rp + R"(","version":[1,2,0]}])"));
       }},
      {"list as JSON", {{"--enable", bp, "--world", "w2"}}, {"--list", "--json"}, 0, {}, {}},
      {"list as lines", {{"--enable", "Mobs", "--world", "w1"}}, {"--list"}, 0,
       {"behavior\t" + bp + "\t1.0.0\tMobs\t", "resource\t" + rp + "\t1.2.0\tMobs Art\t"}, {}},
      {"a missing dependency", {}, {"--enable", "Lonely", "--world", "w1"}, 5, {"refused: ", TestUuid(9), "\"Lonely\""},
       [](const GameSetup& s) { EXPECT_FALSE(std::filesystem::exists(s.game.WorldFolder("w1") / "world_behavior_packs.json")); }},
      {"an unknown world", {}, {"--enable", "Mobs", "--world", "Third"}, 5, {"refused: no world \"Third\""}, {}},
      {"an unknown pack", {}, {"--disable", "Nothing", "--world", "w1"}, 5, {"refused: no pack \"Nothing\""}, {}},
      {"disable warns about a dependent", {{"--enable", "Mobs", "--world", "w1"}}, {"--disable", "Mobs Art", "--world", "w1"}, 0,
       {"turned off \"Mobs Art\"", "warning: \"Mobs\" 1.0.0 (behavior) is on in \"First\" and needs \"Mobs Art\""}, {}},
      {"remove asks first when others depend", {}, {"--remove", "Mobs Art"}, 5, {"is needed by \"Mobs\"", "--yes"},
       [](const GameSetup& s) { EXPECT_TRUE(std::filesystem::exists(s.game.Root() / "resource_packs/Mobs Art")); }},
      {"remove and restore", {{"--enable", "Mobs", "--world", "w1"}, {"--remove", "Mobs Art", "--yes"}}, {"--restore", "Mobs Art"}, 0,
       {"restored \"Mobs Art\" 1.2.0", "turned on again in \"First\""},
       [&](const GameSetup& s) {
         EXPECT_TRUE(std::filesystem::exists(s.game.Root() / "resource_packs/Mobs Art/manifest.json"));
         // The row turned both packs on and then removed this one. Exactly one entry means that
         // restoring put it back into the world without doubling it.
         EXPECT_EQ(ReadJson(s.game.WorldFolder("w1") / "world_resource_packs.json").size(), 1u);
       }},
      {"nothing to restore", {}, {"--restore", "Mobs"}, 5, {"refused: no removal of \"Mobs\" is kept"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameSetup setup;
    // Stops at once on failure, since the checks below would otherwise judge a state that was
    // never reached.
    for (const auto& before : c.before) ASSERT_EQ(setup.Run(before).exitCode, 0);
    hosttest::ProcessResult result = setup.Run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    for (const std::string& piece : c.output) EXPECT_NE(result.output.find(piece), std::string::npos) << piece << "\n" << result.output;
    // Calling an empty std::function throws, so rows without a check are skipped here.
    if (c.check) c.check(setup);
    // The row is picked by its label because its check cannot see the output. Whoever renames the
    // label must change it here too, or these checks no longer run.
    if (std::string(c.label) == "list as JSON") {
      // The output is parsed as a whole, so any stray line around the JSON fails the test.
      nlohmann::json list = nlohmann::json::parse(result.output);
      ASSERT_EQ(list.size(), 3u);
      for (const auto& pack : list) {
        EXPECT_TRUE(pack["version"].is_array() && pack["version"].size() == 3) << pack;
        if (pack["uuid"] == bp) {
          // The pack was turned on by uuid in w2 alone, and the list names the world by its
          // folder, not by its title "Second".
          EXPECT_EQ(pack["worlds"], nlohmann::json::array({"w2"}));
        }
        if (pack["uuid"] == rp) {
          EXPECT_EQ(pack["version"], nlohmann::json::parse("[1,2,0]"));
        }
      }
    }
  }
}

TEST(LibraryCommandTest, TheGameFolderComesFromTheUserSettingsFileUnderSet) {
  GameSetup setup;
  testsupport::GameFolder other(setup.temp / "elsewhere");
  other.AddPack({.folder = "Far", .uuid = TestUuid(7), .name = "Far Away"});
  // No game folder at all: 4.
  testsupport::TempDir empty;
  // Does not go through the setup, whose launcher folder would be found; here all three variables
  // lead to places without a game folder.
  hosttest::ProcessResult none = hosttest::RunProcess({hosttest::RealApp(), "--list"},
                                                      {{"HOME", (empty / "home").string()},
                                                       {"XDG_DATA_HOME", (empty / "share").string()},
                                                       {"XDG_CONFIG_HOME", (empty / "config").string()}});
  EXPECT_EQ(none.exitCode, 4) << none.output;
  EXPECT_NE(none.output.find("no game data folder found"), std::string::npos) << none.output;

  // Lies under the XDG_CONFIG_HOME that Run passes, and uses the same key as --set.
  setup.temp.WriteFile("config/modbay/settings.json", R"({"game.dataFolder": ")" + other.Root().string() + R"("})");
  // The launcher's game folder still exists at this point, so seeing Far Away shows that the
  // settings file wins over the search.
  hosttest::ProcessResult chosen = setup.Run({"--list"});
  EXPECT_EQ(chosen.exitCode, 0) << chosen.output;
  EXPECT_NE(chosen.output.find("Far Away"), std::string::npos) << chosen.output;
  // The settings file is still in place and --set must win over it. Far Away has to be gone as
  // well: the folders replace each other and are not merged.
  hosttest::ProcessResult overridden = setup.Run({"--set", "game.dataFolder=" + setup.game.Root().string(), "--list"});
  EXPECT_NE(overridden.output.find("Mobs Art"), std::string::npos) << overridden.output;
  EXPECT_EQ(overridden.output.find("Far Away"), std::string::npos) << overridden.output;
}

TEST(LibraryCommandTest, HelpNamesTheCommandsAndBadCombinationsAreUsageErrors) {
  hosttest::ProcessResult help = hosttest::RunProcess({hosttest::RealApp(), "--help"});
  for (const char* option : {"--list", "--worlds", "--json", "--enable", "--disable", "--world", "--remove", "--restore", "--yes"}) {
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  }
  // Turning a pack on needs a world to do it in.
  EXPECT_EQ(hosttest::RunProcess({hosttest::RealApp(), "--enable", "Mobs"}).exitCode, 64);
  // Each of these is a command of its own, and one run takes only one of them.
  EXPECT_EQ(hosttest::RunProcess({hosttest::RealApp(), "--list", "--worlds"}).exitCode, 64);
}

}  // namespace
