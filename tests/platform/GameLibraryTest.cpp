/*
 * Runs the game library against real files: each test builds a game folder inside a temporary
 * directory, scans it and changes it through the library, then reads the world lists back from
 * disk. Short scenarios sit in a table of named lambdas that one test walks with a fresh folder
 * per row, while those needing process limits, locks or a child process have tests of their own.
 * Refusals are checked by failure kind, often followed by a check that the files on disk stayed as
 * they were. The library sees outside changes only when it scans, so tests that alter files after
 * the first scan have to rescan.
 */
#include "platform/GameLibrary.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>

#include "PackageFixtures.h"
#include "platform/GameFolderLock.h"
#include "platform/GameImporter.h"
#include "platform/GameLocations.h"
#include "platform/LibraryError.h"
#include "platform/WorldPackLists.h"
#include "support/GameFolders.h"
#include "support/HostileFiles.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "ScopedEnvironment.h"

namespace {

using platform::GameLibrary;
using platform::LibraryError;
using platform::LibraryFailure;
using testsupport::GameFolder;
using testsupport::PackFixture;
using testsupport::TestUuid;
using Json = nlohmann::ordered_json;

const std::string Bp = TestUuid(1);  // "Mobs" behaviour pack, needs Rp
const std::string Rp = TestUuid(2);  // "Mobs Art" resource pack
// An id outside the Mobs pair. Some cases give it a pack on disk, others use it only as a list
// entry or as a dependency that nothing satisfies.
const std::string Other = TestUuid(3);

// The member order matters: game and data are built from temp, so temp has to be declared first.
// It is then also destroyed last, after the members that point into it.
struct Game {
  testsupport::TempDir temp;
  GameFolder game{temp / "com.mojang"};
  std::filesystem::path data = temp / "data";

  // Mobs (behaviour, needs Mobs Art) and Mobs Art (resource), one world "w1" named "First".
  void Standard() {
    game.AddPack({.type = "behavior", .folder = "Mobs", .uuid = Bp, .name = "Mobs", .dependencies = {Rp}});
    game.AddPack({.type = "resource", .folder = "Mobs Art", .uuid = Rp, .name = "Mobs Art"});
    game.AddWorld("w1", "First", 10);
  }
  // Every call builds and scans a new library, so files have to be in place before it. Calls on
  // the same Game share the data folder, and with it what earlier libraries stored there.
  GameLibrary Library(const std::string& language = "en_US") {
    GameLibrary library(game.Root(), data, language);
    library.Scan();
    return library;
  }
  // Parses the file anew on each call, so an expectation sees what reached the disk and not what
  // the library holds in memory.
  Json List(const std::string& world, const char* file = "world_behavior_packs.json") const {
    return Json::parse(testsupport::ReadFile(game.WorldFolder(world) / file));
  }
  // WriteFile takes a path relative to the temporary directory, hence the conversion from the
  // world's full path. The text is written as given, which lets tests store broken JSON.
  void WriteList(const std::string& world, const std::string& text, const char* file = "world_behavior_packs.json") const {
    temp.WriteFile(game.WorldFolder(world).lexically_relative(temp.Path()) / file, text);
  }
};

// ordered_json compares objects field by field in order, so equality with an Entry also requires
// pack_id to come before version.
Json Entry(const std::string& uuid, int a, int b, int c) { return {{"pack_id", uuid}, {"version", {a, b, c}}}; }

// Catches only LibraryError; any other exception escapes and fails the calling test. If nothing is
// thrown, the recorded failure fails the test even where NotPossible was the expected kind, since
// that value is returned merely to have something to return.
LibraryFailure FailureOf(const std::function<void()>& action, std::string* text = nullptr) {
  try {
    action();
  } catch (const LibraryError& error) {
    if (text) *text = error.what();
    return error.Failure();
  }
  ADD_FAILURE() << "no LibraryError";
  return LibraryFailure::NotPossible;
}

struct Row {
  const char* name;
  std::function<void(Game&)> run;
};

// An ASSERT inside a lambda returns from that lambda alone, so a row that stops early does not
// keep the later rows from running.
const Row Rows[] = {
    {"EnableWithADependency",
     [](Game& g) {
       g.Standard();
       // Gives the resource list an entry beforehand, so that the position of the added dependency
       // can be seen.
       g.WriteList("w1", Json::array({Entry(Other, 1, 0, 0)}).dump(), "world_resource_packs.json");
       GameLibrary library = g.Library();
       platform::LibraryOutcome outcome = library.Enable("Mobs", "First");
       // Two steps for one request: the pack asked for and the resource pack it depends on.
       EXPECT_EQ(outcome.done.size(), 2u);
       EXPECT_EQ(g.List("w1"), Json::array({Entry(Bp, 1, 0, 0)}));
       // The dependency goes first in its own kind's list; what was there stays behind it.
       EXPECT_EQ(g.List("w1", "world_resource_packs.json"), Json::array({Entry(Rp, 1, 0, 0), Entry(Other, 1, 0, 0)}));
       EXPECT_EQ(library.FindPack(Rp).worlds, std::vector<std::string>{"w1"});
       // Again: nothing changes, nothing is added twice.
       library.Enable(Bp, "w1");
       EXPECT_EQ(g.List("w1").size(), 1u);
     }},
    {"MissingDependency",
     [](Game& g) {
       g.game.AddPack({.folder = "Lonely", .uuid = Bp, .name = "Lonely", .dependencies = {Other}});
       g.game.AddWorld("w1", "First");
       GameLibrary library = g.Library();
       std::string text;
       EXPECT_EQ(FailureOf([&] { library.Enable("Lonely", "w1"); }, &text), LibraryFailure::MissingDependency);
       // The message has to carry both the missing id and the pack that wants it, because the
       // failure kind alone tells the user neither.
       EXPECT_NE(text.find(Other), std::string::npos) << text;
       EXPECT_NE(text.find("Lonely"), std::string::npos) << text;
       // Dependencies are checked before the first write: the world had no list, and a refused
       // Enable must not leave one.
       EXPECT_FALSE(std::filesystem::exists(g.game.WorldFolder("w1") / "world_behavior_packs.json"));
     }},
    {"Format3Version",
     [](Game& g) {
       // A format 3 version is a string, while world lists hold three numbers. "2.10.3-beta.1"
       // must end up as [2, 10, 3], without its suffix.
       g.game.AddPack({.folder = "New", .uuid = Bp, .version = "2.10.3-beta.1", .name = "New", .formatVersion = 3,
                       .extraDependencies = {{{"module_name", "@minecraft/server"}, {"version", "1.8.0"}}}});
       g.game.AddWorld("w1", "First");
       GameLibrary library = g.Library();
       // A dependency with a module_name refers to a script module and not to a pack. It is kept
       // as name and version in one string, and must not make the Enable below fail as a missing
       // dependency.
       EXPECT_EQ(library.FindPack("New").moduleDependencies, std::vector<std::string>{"@minecraft/server 1.8.0"});
       library.Enable("New", "w1");
       EXPECT_EQ(g.List("w1"), Json::array({Entry(Bp, 2, 10, 3)}));
     }},
    {"KeepsUnknownFieldsAndOrder",
     [](Game& g) {
       g.Standard();
       // Four elements to carry through unchanged: an entry with extra fields and version first,
       // an object without pack_id, a bare number, and a pack_id that is not a string. With the
       // new entry in front the list has five.
       const std::string before = R"([{"version":[3,0,0],"pack_id":")" + Other +
                                  R"(","subpack":"high","zeta":{"b":1,"a":[2]}},{"odd":true},7,{"pack_id":42}])";
       g.WriteList("w1", before);
       GameLibrary library = g.Library();
       library.Enable("Mobs", "w1");
       Json after = g.List("w1");
       ASSERT_EQ(after.size(), 5u);
       EXPECT_EQ(after[0], Entry(Bp, 1, 0, 0));
       after.erase(after.begin());
       EXPECT_EQ(after.dump(), Json::parse(before).dump());  // field order included
       // Turning it off takes out only its entry.
       library.Disable("Mobs", "w1");
       EXPECT_EQ(g.List("w1").dump(), Json::parse(before).dump());
     }},
    {"DisableWithADependent",
     [](Game& g) {
       g.Standard();
       GameLibrary library = g.Library();
       library.Enable("Mobs", "w1");
       // Disabling a pack that another enabled pack needs goes ahead with a warning, unlike Enable
       // with a missing dependency, which refuses. The dependent keeps its own entry.
       platform::LibraryOutcome outcome = library.Disable("Mobs Art", "w1");
       ASSERT_EQ(outcome.warnings.size(), 1u);
       // The quotes are part of the search, so that a mention of "Mobs Art" cannot pass for the
       // dependent "Mobs".
       EXPECT_NE(outcome.warnings[0].find("\"Mobs\""), std::string::npos) << outcome.warnings[0];
       EXPECT_EQ(g.List("w1", "world_resource_packs.json"), Json::array());
       EXPECT_EQ(g.List("w1"), Json::array({Entry(Bp, 1, 0, 0)}));
     }},
    {"RemoveAndRestoreWithWorldEntries",
     [](Game& g) {
       g.Standard();
       g.game.AddWorld("w2", "Second", 20);
       // The same id twice with different versions, to show that removing and restoring another
       // pack neither merges nor reorders foreign entries.
       g.WriteList("w2", Json::array({Entry(Other, 1, 0, 0), Entry(Other, 1, 0, 1)}).dump(), "world_resource_packs.json");
       GameLibrary library = g.Library();
       library.Enable("Mobs", "w1");
       library.Enable("Mobs", "w2");
       // The behaviour pack needs it: asked first.
       EXPECT_EQ(FailureOf([&] { library.Remove("Mobs Art", false); }), LibraryFailure::NeedsConfirmation);
       // At this point the list is Rp, Other 1.0.0, Other 1.0.1. Remove must leave the last two,
       // and Restore must put Rp back in front of them.
       const Json w2Before = g.List("w2", "world_resource_packs.json");
       library.Remove("Mobs Art", true);
       EXPECT_FALSE(std::filesystem::exists(g.game.Root() / "resource_packs" / "Mobs Art"));
       EXPECT_EQ(g.List("w1", "world_resource_packs.json"), Json::array());
       EXPECT_EQ(g.List("w2", "world_resource_packs.json"), Json::array({Entry(Other, 1, 0, 0), Entry(Other, 1, 0, 1)}));
       EXPECT_EQ(FailureOf([&] { library.FindPack(Rp); }), LibraryFailure::UnknownPack);
       ASSERT_EQ(library.Removals().List().size(), 1u);
       // Restoring brings back the folder and its entry in both worlds, and uses up the stored
       // removal. That is why a second Restore has nothing to work on.
       library.Restore(Rp);
       EXPECT_TRUE(std::filesystem::is_regular_file(g.game.Root() / "resource_packs" / "Mobs Art" / "manifest.json"));
       EXPECT_EQ(g.List("w2", "world_resource_packs.json"), w2Before);
       EXPECT_EQ(g.List("w1", "world_resource_packs.json"), Json::array({Entry(Rp, 1, 0, 0)}));
       EXPECT_TRUE(library.Removals().List().empty());
       EXPECT_EQ(FailureOf([&] { library.Restore(Rp); }), LibraryFailure::NothingToRestore);
     }},
    {"UpdateRolledBack",
     [](Game& g) {
       // Version 1 imported, turned on in a world, then updated to 2 by the importer, which keeps 1.
       g.game.AddWorld("w1", "First");
       platform::GameImporter importer(g.game.Root());
       // Importer and library meet only through the store under the data folder: what the importer
       // displaces there appears in library.Removals(). The keeper has to be set before the second
       // import, which is the one that replaces packs.
       importer.KeepReplacedPacks(platform::PackRemovals::Keeper(platform::PackRemovals::StoreIn(g.data)));
       fixtures::WriteZip(g.temp / "v1.mcaddon", fixtures::TwoPackAddon("[1, 0, 0]"));
       fixtures::WriteZip(g.temp / "v2.mcaddon", fixtures::TwoPackAddon("[2, 0, 0]"));
       importer.Import(g.temp / "v1.mcaddon");
       GameLibrary library = g.Library();
       const std::string bp = fixtures::BehaviorUuid;
       library.Enable(bp, "w1");
       const std::filesystem::path folder = library.FindPack(bp).folder;
       importer.Import(g.temp / "v2.mcaddon");
       // The importer changed the folder without the library knowing, so the version is stale
       // until this rescan.
       library.Rescan();
       EXPECT_EQ(library.FindPack(bp).version.parts[0], 2);
       ASSERT_EQ(library.Removals().List().size(), 2u);  // both packs' old versions
       EXPECT_EQ(library.Removals().List()[0].reason, platform::RemovalReason::Replaced);
       library.Restore(bp);
       EXPECT_EQ(library.FindPack(bp).version.parts[0], 1);
       EXPECT_EQ(library.FindPack(bp).folder, folder);
       // Still one behaviour and one resource pack: the restored version takes the place of the
       // update instead of standing beside it.
       EXPECT_EQ(library.Packs().size(), 2u);
       // The rolled back update is kept in turn: restoring again brings 2.0.0 back.
       std::vector<platform::RemovalEntry> kept = library.Removals().List();
       // Version 1 of the behaviour pack leaves the store and version 2 enters it, so the count
       // stays at two. The newest removal is listed first, which puts version 2 at index 0.
       ASSERT_EQ(kept.size(), 2u);
       EXPECT_EQ(kept[0].uuid, bp);
       EXPECT_EQ(kept[0].version.parts[0], 2);
       EXPECT_EQ(g.List("w1"), Json::array({Entry(bp, 1, 0, 0)}));
       for (const std::string& name : testsupport::FolderEntries(g.game.Root() / "behavior_packs")) {
         EXPECT_EQ(name.find(".modbay-"), std::string::npos) << name;
       }
     }},
    {"UuidConflict",
     [](Game& g) {
       g.game.AddPack({.folder = "Mobs old", .uuid = Bp, .version = {1, 0, 0}, .name = "Mobs"});
       g.game.AddPack({.folder = "Mobs new", .uuid = Bp, .version = {1, 2, 0}, .name = "Mobs"});
       g.game.AddPack({.folder = "Other", .uuid = Other, .name = "Other"});
       GameLibrary library = g.Library();
       std::vector<platform::LibraryConflict> conflicts = library.Conflicts();
       ASSERT_EQ(conflicts.size(), 1u);
       EXPECT_EQ(conflicts[0].uuid, Bp);
       // A conflict holds indices into Packs(), with the highest version first: 1.2.0 before
       // 1.0.0. Resolving it moves the older folder into the removals.
       EXPECT_EQ(library.Packs()[conflicts[0].packs[0]].folder.filename(), "Mobs new");
       library.ResolveConflict(Bp);
       EXPECT_TRUE(library.Conflicts().empty());
       EXPECT_FALSE(std::filesystem::exists(g.game.Root() / "behavior_packs" / "Mobs old"));
       ASSERT_EQ(library.Removals().List().size(), 1u);
       EXPECT_EQ(library.Removals().List()[0].reason, platform::RemovalReason::Conflict);
     }},
    {"DedicatedServerFolder",
     [](Game& g) {
       std::filesystem::path world = g.game.MakeServer("My Server World");
       g.game.AddPack({.folder = "Mobs", .uuid = Bp, .name = "Mobs"});
       // A second folder under worlds that the server is not set to use. It must not be listed, so
       // Worlds() stays at one.
       std::filesystem::create_directories(g.game.Root() / "worlds" / "Unused");
       GameLibrary library = g.Library();
       EXPECT_TRUE(library.IsDedicatedServer());
       EXPECT_TRUE(platform::GameLocations::IsDedicatedServer(g.game.Root()));
       ASSERT_EQ(library.Worlds().size(), 1u);
       EXPECT_EQ(library.Worlds()[0].name, "My Server World");
       library.Enable("Mobs", "My Server World");
       EXPECT_EQ(Json::parse(testsupport::ReadFile(world / "world_behavior_packs.json")), Json::array({Entry(Bp, 1, 0, 0)}));
     }},
    {"ProfilesIniFolders",
     [](Game& g) {
       ScopedEnvironment env;
       // Both variables are set before any lookup, so that the launcher's folders are sought in
       // the temporary tree and not in the account that runs the tests.
       env.Set("HOME", (g.temp / "home").string());
       env.Set("XDG_DATA_HOME", (g.temp / "xdg").string());
       std::filesystem::create_directories(g.temp / "home");
       std::filesystem::path custom = g.temp / "custom data";
       std::filesystem::create_directories(custom / "games" / "com.mojang");
       std::filesystem::create_directories(g.temp / "xdg" / "mcpelauncher" / "games" / "com.mojang");
       // The sections cover a percent-encoded name, a dataDir with its custom switch off, and a
       // custom folder that does not exist.
       g.temp.WriteFile("xdg/mcpelauncher/profiles/profiles.ini",
                        "[General]\nselected=Modded\n\n[Modded%20One]\ndataDirCustom=true\ndataDir=" + custom.string() +
                            "\n\n[Plain]\ndataDirCustom=false\ndataDir=/nowhere\n\n[Gone]\ndataDirCustom=true\ndataDir=" +
                            (g.temp / "gone").string() + "\n");
       auto profiles = platform::GameLocations::ProfileFolders(platform::GameLocations::ProfilesFile());
       ASSERT_EQ(profiles.size(), 2u);
       EXPECT_EQ(profiles[0].first, "Modded One");
       // dataDir names the launcher's data root; the game folder is games/com.mojang below it.
       EXPECT_EQ(profiles[0].second, custom / "games" / "com.mojang");
       engine::Settings settings;
       settings.Set("game.dataFolder", g.game.Root().string());
       std::vector<platform::GameLocation> found = platform::GameLocations::Find(settings);
       // Of the two profile folders only Modded One becomes a location. It stands between the
       // launcher's own folder and the one from the settings, and the latter is marked as
       // selected.
       ASSERT_EQ(found.size(), 3u);
       EXPECT_EQ(found[0].kind, platform::GameLocation::Kind::Launcher);
       EXPECT_EQ(found[1].kind, platform::GameLocation::Kind::Profile);
       EXPECT_EQ(found[1].label, "Modded One");
       EXPECT_EQ(found[2].kind, platform::GameLocation::Kind::Chosen);
       EXPECT_TRUE(found[2].selected);
       EXPECT_FALSE(found[0].selected);
     }},
    {"LocalisedName",
     [](Game& g) {
       std::filesystem::path folder =
           g.game.AddPack({.folder = "Keyed", .uuid = Bp, .name = "pack.name", .description = "pack.description"});
       // Covers Windows line ends, a comment line and a comment after a tab. The carriage return
       // and the trailing note must not become part of the texts.
       g.temp.WriteFile(folder.lexically_relative(g.temp.Path()) / "texts" / "en_US.lang",
                        "## comment\r\npack.name=Mobs Galore\r\npack.description=Many mobs\t## translator note\r\n");
       // Has the name only, so that the German description has to be filled in from en_US, key by
       // key.
       g.temp.WriteFile(folder.lexically_relative(g.temp.Path()) / "texts" / "de_DE.lang", "pack.name=Viele Tiere\n");
       EXPECT_EQ(g.Library().FindPack(Bp).name, "Mobs Galore");
       EXPECT_EQ(g.Library().FindPack(Bp).description, "Many mobs");
       EXPECT_EQ(g.Library("de_DE").FindPack(Bp).name, "Viele Tiere");
       EXPECT_EQ(g.Library("de_DE").FindPack(Bp).description, "Many mobs");  // from en_US
       // With no French file the whole text comes from en_US, and lookup works by the resolved
       // name rather than by the key in the manifest.
       EXPECT_EQ(g.Library("fr_FR").FindPack("Mobs Galore").uuid, Bp);
     }},
};

TEST(GameLibraryTest, Cases) {
  for (const Row& row : Rows) {
    // Puts the row's name into each failure message; otherwise a failure inside a shared helper
    // would not tell which row it belongs to.
    SCOPED_TRACE(row.name);
    Game game;
    row.run(game);
  }
}

TEST(GameLibraryTest, WorldsAndPacksAreReadWithTheirDetails) {
  Game g;
  g.Standard();
  g.game.AddWorld("w2", "Second", 50);
  g.game.AddWorldPack("w2", {.type = "behavior", .folder = "Inner", .uuid = Other, .name = "Inner"});
  g.WriteList("w2", Json::array({Entry(Other, 1, 0, 0)}).dump());
  // The contents are not pictures. The icon files only have to exist for the library to report
  // them.
  g.temp.WriteFile("com.mojang/minecraftWorlds/w2/world_icon.jpeg", "jpeg");
  g.temp.WriteFile("com.mojang/behavior_packs/Mobs/pack_icon.png", "png");
  GameLibrary library = g.Library();
  ASSERT_EQ(library.Worlds().size(), 2u);
  EXPECT_EQ(library.Worlds()[0].id, "w2");  // last played first
  EXPECT_FALSE(library.Worlds()[0].icon.empty());
  const platform::LibraryPack& inner = library.FindPack("Inner");
  // A pack stored inside a world records that world in inWorld, while worlds lists where it is
  // turned on. Here both name w2.
  EXPECT_EQ(inner.inWorld, "w2");
  EXPECT_EQ(inner.worlds, std::vector<std::string>{"w2"});
  const platform::LibraryPack& mobs = library.FindPack("Mobs");
  EXPECT_EQ(mobs.dependencies, std::vector<std::string>{Rp});
  EXPECT_GT(mobs.size, 0u);
  EXPECT_FALSE(mobs.icon.empty());
  ASSERT_EQ(library.Dependents(library.FindPack(Rp)).size(), 1u);
  EXPECT_EQ(FailureOf([&] { library.FindWorld("Third"); }), LibraryFailure::UnknownWorld);
  EXPECT_EQ(FailureOf([&] { library.Enable("Mobs", "Third"); }), LibraryFailure::UnknownWorld);
  EXPECT_EQ(FailureOf([&] { library.Enable("Nothing", "w1"); }), LibraryFailure::UnknownPack);
}

// Worlds are listed and found by the name the game shows: without its colour codes; a name made of
// codes alone shows the folder.
TEST(GameLibraryTest, WorldNamesLeaveOutColourCodes) {
  Game g;
  g.game.AddWorld("gold", "\u00a76Gold \u00a7lWorld");
  g.game.AddWorld("codes", "\u00a7a\u00a7l");
  GameLibrary library = g.Library();
  EXPECT_EQ(library.FindWorld("Gold World").id, "gold");
  EXPECT_EQ(library.FindWorld("codes").name, "codes");
}

TEST(GameLibraryTest, RescanReadsAgainOnlyWhenSomethingChanged) {
  Game g;
  g.Standard();
  GameLibrary library = g.Library();
  std::uint64_t generation = library.Generation();
  // An unchanged folder gives false and the same generation, so a caller can compare generations
  // to learn whether what it holds is still current.
  EXPECT_FALSE(library.Rescan());
  EXPECT_EQ(library.Generation(), generation);
  g.game.AddPack({.folder = "Late", .uuid = Other, .name = "Late"});
  EXPECT_TRUE(library.Rescan());
  EXPECT_NO_THROW(library.FindPack("Late"));
  // Changes only a world's list and no pack, which must also count as a change, because each
  // pack's worlds come from those lists.
  g.WriteList("w1", Json::array({Entry(Other, 1, 0, 0)}).dump());
  EXPECT_TRUE(library.Rescan());
  EXPECT_EQ(library.FindPack("Late").worlds, std::vector<std::string>{"w1"});
  EXPECT_FALSE(library.Rescan());
}

TEST(GameLibraryTest, RemovalsBeyondTheLimitsGo) {
  Game g;
  GameLibrary library = g.Library();
  for (int i = 0; i < 12; ++i) {
    std::filesystem::path folder = g.game.AddPack({.folder = "P" + std::to_string(i), .uuid = TestUuid(100 + i), .name = "P"});
    // Filled in by hand because these packs were added after the scan and the library has not read
    // them.
    platform::PackManifest manifest;
    manifest.name = "P" + std::to_string(i);
    manifest.uuid = TestUuid(100 + i);
    library.Removals().Keep(folder, folder, manifest, platform::RemovalReason::Removed);
  }
  std::vector<platform::RemovalEntry> kept = library.Removals().List();
  // Twelve removals are more than the store keeps, so the oldest go. P11 was kept last and has to
  // be at the front.
  ASSERT_EQ(kept.size(), platform::PackRemovals::KeptRemovals);
  EXPECT_EQ(kept.front().name, "P11");
  // Moves the clock 31 days past the newest removal, which puts every kept one beyond the age
  // limit without waiting.
  library.Removals().Prune(kept.front().time + 31 * 24 * 3600);
  EXPECT_TRUE(library.Removals().List().empty());
  EXPECT_EQ(library.Removals().Empty(), 0u);
}

// Each written list keeps a copy of the one it replaced.
TEST(GameLibraryTest, EveryWriteKeepsTheListItReplaced) {
  Game g;
  g.Standard();
  // Gives the first write something to replace, since a list that did not exist leaves no copy.
  g.WriteList("w1", "[]");
  GameLibrary library = g.Library();
  library.Enable("Mobs", "w1");
  library.Disable("Mobs", "w1");
  std::vector<std::string> copies = testsupport::FolderEntries(g.data / "world-list-copies" / "w1");
  // Enable replaces "[]" and Disable replaces the list with Bp, which makes two copies, oldest
  // first. The resource list is newly created by Enable, so it adds none.
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(testsupport::ReadFile(g.data / "world-list-copies" / "w1" / copies[0]), "[]");
  EXPECT_EQ(Json::parse(testsupport::ReadFile(g.data / "world-list-copies" / "w1" / copies[1])), Json::array({Entry(Bp, 1, 0, 0)}));
}

TEST(GameLibraryBadInputTest, ListFilesThatAreNotListsAreNeverWrittenOver) {
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "[{\"pack_id\": "},
      {"not an array", "{\"pack_id\": \"x\"}"},
      {"nested without bound", testsupport::NestedJson(100000, false)},
  };
  for (const auto& [label, text] : cases) {
    SCOPED_TRACE(label);
    Game g;
    g.Standard();
    g.WriteList("w1", text);
    GameLibrary library = g.Library();
    // A bad list does not stop the scan; it is noted on the world. Only a change that would have
    // to rewrite the file is refused.
    EXPECT_FALSE(library.Worlds()[0].problem.empty());
    std::string message;
    EXPECT_EQ(FailureOf([&] { library.Enable("Mobs", "w1"); }, &message), LibraryFailure::BadListFile);
    EXPECT_NE(message.find("world_behavior_packs.json"), std::string::npos) << message;
    EXPECT_EQ(testsupport::ReadFile(g.game.WorldFolder("w1") / "world_behavior_packs.json"), text);
    // Nothing of the other list was written either.
    EXPECT_FALSE(std::filesystem::exists(g.game.WorldFolder("w1") / "world_resource_packs.json"));
  }
}

TEST(GameLibraryBadInputTest, LevelNamesThatAreNotTextShowTheFolderId) {
  // Each is a trap for a plain read: opening a FIFO with no writer blocks, and /dev/zero never
  // ends. The binary text is given its length, 8 bytes.
  const std::pair<const char*, std::function<void(const std::filesystem::path&)>> cases[] = {
      {"huge", [](const std::filesystem::path& p) { testsupport::MakeHostile(testsupport::Hostile::Oversized, p, 1 << 20); }},
      {"binary", [](const std::filesystem::path& p) { std::ofstream(p) << std::string("\x01\xff\xfe name", 8); }},
      {"FIFO", [](const std::filesystem::path& p) { testsupport::MakeHostile(testsupport::Hostile::NamedPipe, p, 0); }},
      {"device", [](const std::filesystem::path& p) { testsupport::MakeHostile(testsupport::Hostile::LinkToDevZero, p, 0); }},
  };
  for (const auto& [label, make] : cases) {
    SCOPED_TRACE(label);
    Game g;
    g.game.AddWorld("abc=", "x");
    // AddWorld has already written a name file, and it has to make way before a pipe or a link can
    // be created at that path.
    std::filesystem::remove(g.game.WorldFolder("abc=") / "levelname.txt");
    make(g.game.WorldFolder("abc=") / "levelname.txt");
    GameLibrary library = g.Library();
    ASSERT_EQ(library.Worlds().size(), 1u);
    EXPECT_EQ(library.Worlds()[0].name, "abc=");
    EXPECT_FALSE(library.Problems().empty());
  }
}

TEST(GameLibraryBadInputTest, HostileManifestsLeaveOnlyThatPackOut) {
  for (const testsupport::HostileCase& hostile : testsupport::HostileCases(1 << 20, 1024)) {
    SCOPED_TRACE(hostile.name);
    Game g;
    g.Standard();
    std::filesystem::path bad = g.game.AddPack({.folder = "Bad", .uuid = Other, .name = "Bad"});
    testsupport::MakeHostile(hostile.kind, bad / "manifest.json", 1 << 20);
    GameLibrary library = g.Library();
    // The two standard packs must survive their broken neighbour, and the reported problem has to
    // name the folder at fault.
    EXPECT_EQ(library.Packs().size(), 2u);
    ASSERT_FALSE(library.Problems().empty());
    EXPECT_NE(library.Problems()[0].find("Bad"), std::string::npos) << library.Problems()[0];
  }
  Game g;
  std::filesystem::path bad = g.game.AddPack({.folder = "Bad", .uuid = Other, .name = "Bad"});
  // In turn: cut-off JSON, an array in place of an object, a uuid that is not one, and an unknown
  // format version with an empty header.
  const char* manifests[] = {"{", "[]", R"({"format_version":2,"header":{"name":"x","uuid":"nope","version":[1,0,0]},"modules":[{"type":"data"}]})",
                             R"({"format_version":9,"header":{}})"};
  for (const char* text : manifests) {
    SCOPED_TRACE(text);
    std::ofstream(bad / "manifest.json", std::ios::trunc) << text;
    EXPECT_TRUE(g.Library().Packs().empty());
  }
  ::chmod((bad / "manifest.json").c_str(), 0);
  // Root reads files whatever their mode, so the check with mode 0 is limited to ordinary users.
  if (::geteuid() != 0) {
    EXPECT_TRUE(g.Library().Packs().empty());
  }
}

TEST(GameLibraryBadInputTest, WorldLinksAreNotFollowedOutOfTheGameFolder) {
  Game g;
  g.Standard();
  testsupport::TempDir outside;
  outside.WriteFile("levelname.txt", "Outside");
  // This link leads out of the game folder and must be ignored, while the one made below points to
  // another place inside it and is followed.
  std::filesystem::create_symlink(outside.Path(), g.game.Root() / "minecraftWorlds" / "escape");
  g.temp.WriteFile("com.mojang/saved/inner/levelname.txt", "Inside");
  std::filesystem::create_symlink(g.game.Root() / "saved" / "inner", g.game.Root() / "minecraftWorlds" / "inner");
  GameLibrary library = g.Library();
  EXPECT_EQ(FailureOf([&] { library.FindWorld("Outside"); }), LibraryFailure::UnknownWorld);
  EXPECT_EQ(FailureOf([&] { library.FindWorld("escape"); }), LibraryFailure::UnknownWorld);
  EXPECT_EQ(library.FindWorld("inner").name, "Inside");
  EXPECT_EQ(FailureOf([&] { library.Enable("Mobs", "escape"); }), LibraryFailure::UnknownWorld);
  // The refused Enable must not have written a list through the link.
  EXPECT_TRUE(testsupport::FolderEntries(outside.Path()) == std::vector<std::string>{"levelname.txt"});
}

// A write that cannot finish (the file size limit stands in for a full disk) leaves the old list.
TEST(GameLibraryBadInputTest, AFailedWriteLeavesTheOldListWhole) {
  Game g;
  g.Standard();
  Json padded = Json::array();
  for (int i = 0; i < 8; ++i) padded.push_back({{"pack_id", TestUuid(50 + i)}, {"version", {1, 0, 0}}, {"pad", std::string(40, 'x')}});
  const std::string before = padded.dump();
  g.WriteList("w1", before);
  GameLibrary library = g.Library();
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it turns into
  // a failed write that the library can report.
  auto previous = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Room for the old text and 20 bytes more. The new entry holds a 36-character uuid, so the
  // longer list cannot fit and the write breaks off near its end.
  small.rlim_cur = before.size() + 20;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // Only stores the result. The limit covers the whole process, so it is lifted before the checks,
  // which may need to write output.
  LibraryFailure failure = FailureOf([&] { library.Enable("Mobs", "w1"); });
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);
  EXPECT_EQ(failure, LibraryFailure::NotWritable);
  EXPECT_EQ(testsupport::ReadFile(g.game.WorldFolder("w1") / "world_behavior_packs.json"), before);
  for (const std::string& name : testsupport::FolderEntries(g.game.WorldFolder("w1"))) EXPECT_EQ(name.find(".modbay-"), std::string::npos) << name;
}

TEST(GameLibraryBadInputTest, AnotherModBayWritingMakesTheChangeWaitThenRefuse) {
  Game g;
  g.Standard();
  GameLibrary library = g.Library();
  // Shortens the wait for the lock, so that the two refusals below do not slow the test down.
  library.lockWait = std::chrono::milliseconds(30);
  {
    // Held until the end of the block. The later Enable on the same library shows that a refusal
    // leaves nothing behind that blocks a retry.
    platform::GameFolderLock other(g.game.Root());
    EXPECT_EQ(FailureOf([&] { library.Enable("Mobs", "w1"); }), LibraryFailure::Busy);
    EXPECT_EQ(FailureOf([&] { library.Remove("Mobs", true); }), LibraryFailure::Busy);
  }
  EXPECT_FALSE(std::filesystem::exists(g.game.WorldFolder("w1") / "world_behavior_packs.json"));
  EXPECT_TRUE(std::filesystem::exists(g.game.Root() / "behavior_packs" / "Mobs"));
  EXPECT_NO_THROW(library.Enable("Mobs", "w1"));
}

TEST(GameLibraryTest, MovingAcrossFileSystemsCopiesThenDeletes) {
  testsupport::TempDir here;
  std::filesystem::path shm = "/dev/shm";
  struct stat a {}, b {};
  // A rename cannot cross file systems, so the copying path runs only if the two directories lie
  // on different devices. Where they do not, or /dev/shm is not writable, the test is skipped.
  if (::stat(here.Path().c_str(), &a) != 0 || ::stat(shm.c_str(), &b) != 0 || a.st_dev == b.st_dev || ::access(shm.c_str(), W_OK) != 0) {
    GTEST_SKIP() << "no second file system to move across";
  }
  here.WriteFile("pack/manifest.json", "{}");
  here.WriteFile("pack/sub/file.bin", testsupport::PatternBytes(100000));
  std::filesystem::create_symlink("manifest.json", here / "pack" / "link");
  // The process id keeps test runs at the same time apart in this shared directory.
  std::filesystem::path target = shm / ("modbay-move-test-" + std::to_string(::getpid()));
  platform::MovePackFolder(here / "pack", target);
  EXPECT_FALSE(std::filesystem::exists(here / "pack"));
  EXPECT_EQ(testsupport::ReadFile(target / "sub" / "file.bin"), testsupport::PatternBytes(100000));
  // The link must arrive as a link and not as a copy of the manifest it points to.
  EXPECT_TRUE(std::filesystem::is_symlink(target / "link"));
  // Tests the opposite direction and also clears /dev/shm, which no TempDir cleans up.
  platform::MovePackFolder(target, here / "back");
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(testsupport::ReadFile(here / "back" / "manifest.json"), "{}");
}

// The lists we write pass the public schema of world pack lists (python3-jsonschema, Draft 7).
TEST(GameLibraryTest, WrittenListsPassThePublicSchema) {
  Game g;
  g.Standard();
  g.game.AddPack({.folder = "Three", .uuid = Other, .version = "1.4.0", .name = "Three", .formatVersion = 3});
  GameLibrary library = g.Library();
  library.Enable("Mobs", "w1");
  library.Enable("Three", "w1");
  // No confirmation is needed, as no other pack depends on this one. Removing and restoring it
  // puts those writers through the schema check as well.
  library.Remove("Three", false);
  library.Restore("Three");
  const std::filesystem::path schema = std::filesystem::path(MODBAY_SOURCE_DIR) / "tests/platform/schemas/world_x_packs.json";
  const std::string script =
      "import json,sys,jsonschema\n"
      "schema=json.load(open(sys.argv[1]))\n"
      "for f in sys.argv[2:]:\n"
      "    jsonschema.Draft7Validator(schema).validate(json.load(open(f)))\n"
      "    print('valid', f)\n";
  std::filesystem::path output = g.temp / "validate.txt";
  // The schema becomes argv[1] and the lists follow. A failed validation raises an exception and
  // ends python3 with a non-zero status, as does a missing jsonschema module, so the test needs
  // both installed.
  pid_t child = testsupport::SpawnWithOutput(
      {"python3", "-c", script, schema.string(), (g.game.WorldFolder("w1") / "world_behavior_packs.json").string(),
       (g.game.WorldFolder("w1") / "world_resource_packs.json").string()},
      output);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // WEXITSTATUS has a meaning only after a normal exit, hence the check before it. The captured
  // output explains a failure.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testsupport::ReadFile(output);
  EXPECT_EQ(g.List("w1").size(), 2u);
}

}  // namespace
