#include "platform/GameImporter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>

#include "platform/AddonPackage.h"
#include "platform/GameFolderLock.h"
#include "platform/ImportError.h"
#include "engine/Log.h"
#include "platform/PackageFixtures.h"
#include "support/TempDir.h"

namespace {

using fixtures::Manifest;
using fixtures::ZipEntry;
using platform::GameImporter;
using platform::ImportedPack;
using platform::ImportError;
using platform::ImportFailure;
using platform::PackageLimits;

// Everything under a folder: kind and content per path, symlinks by their target.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  if (!std::filesystem::exists(root)) return tree;
  for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator(); ++it) {
    std::string relative = std::filesystem::relative(it->path(), root).string();
    if (it->path().filename() == platform::GameFolderLock::FileName) continue;  // made once, kept for good
    if (it->is_symlink()) {
      tree[relative] = "link:" + std::filesystem::read_symlink(it->path()).string();
    } else if (it->is_fifo()) {
      tree[relative] = "fifo";
    } else if (it->is_directory()) {
      tree[relative] = "folder";
    } else {
      tree[relative] = "file:" + testsupport::ReadFile(it->path());
    }
  }
  return tree;
}

// A game folder that already holds one pack, so "unchanged" means something.
std::filesystem::path MakeGameFolder(const testsupport::TempDir& temp) {
  std::filesystem::path game = temp / "com.mojang";
  temp.WriteFile("com.mojang/behavior_packs/Old Pack/manifest.json",
                 Manifest("Old Pack", "33333333-3333-4333-8333-333333333333", "data"));
  // Made in advance so that an import which creates this folder before it fails does not show up
  // as a difference in the snapshots.
  std::filesystem::create_directories(game / "resource_packs");
  return game;
}

// One package that must be refused. The builder writes it to the given path, and the extension in
// fileName is part of the case: a sound two-pack add-on is refused when it is called a.mcworld.
// Both the failure kind and the text are compared, so a refusal for a different reason does not
// pass.
struct HostileCase {
  const char* label;
  std::function<void(const std::filesystem::path& file)> build;
  const char* fileName;
  ImportFailure failure;
  const char* reason;  // a piece of the error text
};

// Puts a valid manifest in front of the given entries, so the package would count as a pack
// without them and the refusal has to come from what was added.
std::vector<ZipEntry> WithBehaviourPack(std::vector<ZipEntry> more) {
  std::vector<ZipEntry> entries = {{"manifest.json", Manifest("Hostile", fixtures::BehaviorUuid, "data")}};
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

void Zip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries) { fixtures::WriteZip(file, entries); }

const std::vector<HostileCase>& HostileCases() {
  static const std::vector<HostileCase> cases = {
      {"zip-slip", [](auto& f) { Zip(f, WithBehaviourPack({{"../../escaped.txt", "x"}})); }, "a.mcpack",
       ImportFailure::Unsafe, "\"..\""},
      {"zip-slip inside a pack folder",
       [](auto& f) { Zip(f, WithBehaviourPack({{"textures/../../../escaped.txt", "x"}})); }, "a.mcpack",
       ImportFailure::Unsafe, "\"..\""},
      {"absolute name", [](auto& f) { Zip(f, WithBehaviourPack({{"/tmp/escaped.txt", "x"}})); }, "a.mcpack",
       ImportFailure::Unsafe, "absolute"},
      {"backslash", [](auto& f) { Zip(f, WithBehaviourPack({{"..\\escaped.txt", "x"}})); }, "a.mcpack",
       ImportFailure::Unsafe, "backslash"},
      {"drive prefix", [](auto& f) { Zip(f, WithBehaviourPack({{"C:/escaped.txt", "x"}})); }, "a.mcpack",
       ImportFailure::Unsafe, "drive"},
      {"NUL in a name",
       [](auto& f) {
         Zip(f, WithBehaviourPack({{"nulQQname.txt", "x"}}));
         fixtures::PatchBytes(f, "nulQQname", std::string("nul\0Qname", 9));
       },
       "a.mcpack", ImportFailure::Unsafe, "NUL"},
      {"symlink entry",
       [](auto& f) { Zip(f, WithBehaviourPack({{"textures/link", "/etc/passwd", false, 0120777}})); }, "a.mcpack",
       ImportFailure::Unsafe, "symbolic link"},
      {"device entry",
       [](auto& f) { Zip(f, WithBehaviourPack({{"textures/dev", "", false, 0020644}})); }, "a.mcpack",
       ImportFailure::Unsafe, "not a file or a folder"},
      {"duplicate names after normalising",
       [](auto& f) { Zip(f, WithBehaviourPack({{"textures/a.png", "1"}, {"textures//./a.png", "2"}})); }, "a.mcpack",
       ImportFailure::Unsafe, "duplicate"},
      {"a file that is also a folder",
       [](auto& f) { Zip(f, WithBehaviourPack({{"textures", "1"}, {"textures/a.png", "2"}})); }, "a.mcpack",
       ImportFailure::Unsafe, "duplicate"},
      {"zip bomb",
       [](auto& f) { Zip(f, WithBehaviourPack({{"zeros.bin", std::string(40 << 20, '\0')}})); }, "a.mcpack",
       ImportFailure::TooLarge, "zip bomb"},
      {"entry yields more than it claims",
       [](auto& f) {
         Zip(f, WithBehaviourPack({{"big.bin", testsupport::PatternBytes(50000)}}));
         fixtures::PatchClaimedSize(f, "big.bin", 100);
       },
       "a.mcpack", ImportFailure::Damaged, "a.mcpack: entry \"big.bin\" is larger than it says"},
      {"entry yields less than it claims",
       [](auto& f) {
         Zip(f, WithBehaviourPack({{"small.bin", testsupport::PatternBytes(5000)}}));
         fixtures::PatchClaimedSize(f, "small.bin", 6000);
       },
       "a.mcpack", ImportFailure::Damaged, "a.mcpack: entry \"small.bin\" is shorter than it says"},
      {"claims over the byte limit, checked before anything is written",
       [](auto& f) {
         // The data is small: only the claim is over the limit, so only a check of the claims
         // refuses it as too large (unpacking would find it shorter than it says).
         Zip(f, WithBehaviourPack({{"claims.bin", testsupport::PatternBytes(50000)}}));
         fixtures::PatchClaimedSize(f, "claims.bin", 250000);
       },
       "a.mcpack", ImportFailure::TooLarge, "more than 200000 bytes unpacked"},
      {"one entry more than the limit",
       [](auto& f) {
         std::vector<ZipEntry> many;
         for (int i = 0; i < 16; ++i) many.push_back({"f" + std::to_string(i) + ".txt", "x"});
         Zip(f, WithBehaviourPack(many));  // 17 with the manifest
       },
       "a.mcpack", ImportFailure::TooLarge, "more than 16 entries"},
      {"one entry more than the limit, in a nested package",
       [](auto& f) {
         std::vector<ZipEntry> many;
         for (int i = 0; i < 14; ++i) many.push_back({"f" + std::to_string(i) + ".txt", "x"});
         std::string inner = fixtures::ZipBytes(WithBehaviourPack(many), f.string() + ".inner");
         Zip(f, {{"inner.mcpack", inner}, {"readme.txt", "17 entries in all"}});
       },
       "a.mcaddon", ImportFailure::TooLarge, "more than 16 entries"},
      {"a pack five folders deep",
       [](auto& f) { Zip(f, {{"a/b/c/d/e/manifest.json", Manifest("Deep", fixtures::BehaviorUuid, "data")}}); },
       "a.mcpack", ImportFailure::NotAnAddon, "a/b/c/d/e/manifest.json is deeper"},
      {"packages nested three levels",
       [](auto& f) {
         std::string third = fixtures::ZipBytes({{"manifest.json", Manifest("Third", fixtures::BehaviorUuid, "data")}},
                                                f.string() + ".3");
         std::string second = fixtures::ZipBytes({{"third.mcpack", third}}, f.string() + ".2");
         std::string first = fixtures::ZipBytes({{"second.zip", second}}, f.string() + ".1");
         Zip(f, {{"first.mcpack", first}});
       },
       "a.mcaddon", ImportFailure::TooLarge, "more than 2 levels deep"},
      {"a named pipe as the package",
       [](auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "a.mcpack", ImportFailure::NotAnAddon,
       "not a regular file"},
      {"a world packed as a zip",
       [](auto& f) { Zip(f, {{"My World/level.dat", "nbt"}, {"My World/db/CURRENT", "MANIFEST-1"}}); }, "a.zip",
       ImportFailure::World, "a world, not an add-on"},
      {"a \"..\" between backslashes from a Windows packer",
       [](auto& f) {
         Zip(f, {{"manifest.json", Manifest("Win", fixtures::BehaviorUuid, "data"), false, std::nullopt, {}, true},
                 {"a\\..\\..\\escaped.txt", "x", false, std::nullopt, {}, true}});
       },
       "a.mcpack", ImportFailure::Unsafe, "\"..\""},
      {"a world with the packs it uses, packed as a zip",
       [](auto& f) {
         Zip(f, {{"My World/level.dat", "nbt"}, {"My World/db/CURRENT", "MANIFEST-1"},
                 {"My World/world_behavior_packs.json", "[]"},
                 {"My World/behavior_packs/wbp/manifest.json", Manifest("World BP", fixtures::BehaviorUuid, "data")},
                 {"My World/resource_packs/wrp/manifest.json", Manifest("World RP", fixtures::ResourceUuid, "resources")}});
       },
       "a.zip", ImportFailure::World, "a world, not an add-on"},
      {"a world's own folder zipped, with its pack",
       [](auto& f) {
         Zip(f, {{"level.dat", "nbt"}, {"levelname.txt", "My World"},
                 {"behavior_packs/wbp/manifest.json", Manifest("World BP", fixtures::BehaviorUuid, "data")}});
       },
       "a.zip", ImportFailure::World, "a world, not an add-on"},
      {"a world template packed as a zip",
       [](auto& f) { Zip(f, {{"manifest.json", Manifest("Template", fixtures::BehaviorUuid, "world_template")}, {"level.dat", "nbt"}}); },
       "a.zip", ImportFailure::WorldTemplate, "world template"},
      {"too many bytes unpacked",
       [](auto& f) { Zip(f, WithBehaviourPack({{"big.bin", testsupport::PatternBytes(300000)}})); }, "a.mcpack",
       ImportFailure::TooLarge, "bytes unpacked"},
      {"truncated zip",
       [](auto& f) {
         Zip(f, fixtures::TwoPackAddon());
         std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
       },
       "a.mcaddon", ImportFailure::Damaged, "truncated"},
      {"damaged data",
       [](auto& f) {
         Zip(f, WithBehaviourPack({{"data.txt", testsupport::PatternBytes(20000)}}));
         std::string bytes = fixtures::ReadBytes(f);
         std::size_t at = bytes.find("data.txt") + 8 + 100;
         bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
         fixtures::WriteBytes(f, bytes);
       },
       "a.mcpack", ImportFailure::Damaged, "data.txt"},
      {"not a zip", [](auto& f) { fixtures::WriteBytes(f, "just some text, no archive\n"); }, "a.mcpack",
       ImportFailure::NotAnAddon, "not a zip"},
      {"a world", [](auto& f) { Zip(f, fixtures::TwoPackAddon()); }, "a.mcworld", ImportFailure::World,
       "a world, not an add-on"},
      {"a template", [](auto& f) { Zip(f, fixtures::TwoPackAddon()); }, "a.mctemplate", ImportFailure::WorldTemplate,
       "a world template"},
      {"manifest missing", [](auto& f) { Zip(f, {{"pack_icon.png", "png"}, {"Folder/readme.txt", "hi"}}); },
       "a.mcpack", ImportFailure::NotAnAddon, "no pack"},
      {"manifest not JSON", [](auto& f) { Zip(f, {{"manifest.json", "{\"format_version\": 2,"}}); }, "a.mcpack",
       ImportFailure::NotAnAddon, "not JSON"},
      {"bad uuid", [](auto& f) { Zip(f, {{"manifest.json", Manifest("Bad", "not-a-uuid", "data")}}); }, "a.mcpack",
       ImportFailure::NotAnAddon, "uuid"},
      {"bad version",
       [](auto& f) { Zip(f, {{"manifest.json", Manifest("Bad", fixtures::BehaviorUuid, "data", "\"1.0\"")}}); },
       "a.mcpack", ImportFailure::NotAnAddon, "version"},
      {"unknown module type",
       [](auto& f) { Zip(f, {{"manifest.json", Manifest("Bad", fixtures::BehaviorUuid, "javascript_v9")}}); },
       "a.mcpack", ImportFailure::NotAnAddon, "\"javascript_v9\""},
      {"duplicate uuids",
       [](auto& f) {
         Zip(f, {{"A/manifest.json", Manifest("A", fixtures::BehaviorUuid, "data")},
                 {"B/manifest.json", Manifest("B", fixtures::BehaviorUuid, "resources")}});
       },
       "a.mcaddon", ImportFailure::NotAnAddon, "same uuid"},
      {"second pack damaged after the first is whole",
       [](auto& f) {
         std::vector<ZipEntry> entries = fixtures::TwoPackAddon();
         entries.push_back({"Test RP/zdata.txt", testsupport::PatternBytes(20000)});
         Zip(f, entries);
         std::string bytes = fixtures::ReadBytes(f);
         std::size_t at = bytes.find("Test RP/zdata.txt") + 17 + 100;
         bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
         fixtures::WriteBytes(f, bytes);
       },
       "a.mcaddon", ImportFailure::Damaged, "zdata.txt"},
      {"hostile nested pack",
       [](auto& f) {
         std::string inner = fixtures::ZipBytes(WithBehaviourPack({{"../escaped.txt", "x"}}), f.string() + ".inner");
         Zip(f, {{"inner.mcpack", inner}});
       },
       "a.mcaddon", ImportFailure::Unsafe, "inner.mcpack"},
      {"a name nested deeper than any pack",
       [](auto& f) {
         std::string deep;
         for (int i = 0; i < 40; ++i) deep += "d/";
         Zip(f, WithBehaviourPack({{deep + "x.txt", "x"}}));
       },
       "a.mcpack", ImportFailure::Unsafe, "folders deep"},
  };
  return cases;
}

TEST(GameImporterTest, HostileAndBrokenPackagesAreRefusedAndLeaveTheGameFolderAsItWas) {
  testsupport::TempDir temp;
  std::filesystem::path game = MakeGameFolder(temp);
  PackageLimits limits;
  limits.maxEntries = 16;
  limits.maxUnpackedBytes = 200000;
  GameImporter importer(game, limits);
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.label);
    std::filesystem::path file = temp / "packages" / c.label / c.fileName;
    std::filesystem::create_directories(file.parent_path());
    c.build(file);
    const auto before = Snapshot(temp.Path());
    try {
      importer.Import(file);
      ADD_FAILURE() << "imported";
    } catch (const ImportError& error) {
      const std::string text = error.what();
      EXPECT_EQ(error.Failure(), c.failure) << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
      // The package is named once, at the start.
      EXPECT_EQ(text.find(c.fileName), 0u) << text;
      EXPECT_EQ(text.find(c.fileName, 1), std::string::npos) << text;
    }
    EXPECT_EQ(Snapshot(temp.Path()), before);
    EXPECT_FALSE(std::filesystem::exists(temp / "escaped.txt"));
  }
}

TEST(GameImporterTest, TheBombFixtureReallyInflatesOverTheRatio) {
  // The bomb case above relies on deflate packing zeros better than 1:1000.
  testsupport::TempDir temp;
  fixtures::WriteZip(temp / "z.zip", {{"zeros.bin", std::string(40 << 20, '\0')}});
  // Multiplying the zip size avoids the rounding of a division. With the ratio of 1000 named
  // above, 40 MiB is 41943040 bytes, so the zip may have at most 41943 bytes.
  EXPECT_LT(std::filesystem::file_size(temp / "z.zip") * PackageLimits::MaxInflateRatio, std::uint64_t{40} << 20);
}

TEST(GameImporterTest, PacksLandInTheirFoldersWithTheirFiles) {
  testsupport::TempDir temp;
  std::filesystem::path game = temp / "com.mojang";  // made by the import
  fixtures::WriteZip(temp / "Test.mcaddon", fixtures::TwoPackAddon());
  platform::ImportReport report = GameImporter(game).Import(temp / "Test.mcaddon");
  ASSERT_EQ(report.packs.size(), 2u);
  EXPECT_TRUE(report.AllImported());
  EXPECT_EQ(report.packs[0].destination, game / "behavior_packs/Test Behaviour");
  EXPECT_EQ(report.packs[1].destination, game / "resource_packs/Test Resources");
  EXPECT_EQ(testsupport::ReadFile(game / "behavior_packs/Test Behaviour/functions/hello.mcfunction"), "say hello\n");
  EXPECT_EQ(testsupport::ReadFile(game / "resource_packs/Test Resources/textures/blocks/stone.png"), std::string(3000, 's'));
  EXPECT_EQ(testsupport::FolderEntries(game), (std::vector<std::string>{".modbay.lock", "behavior_packs", "resource_packs"}));
  EXPECT_EQ(testsupport::FolderEntries(game / "behavior_packs"), std::vector<std::string>{"Test Behaviour"});
}

TEST(GameImporterTest, PackageLayouts) {
  struct Layout {
    const char* label;
    const char* fileName;
    std::function<std::vector<ZipEntry>(const std::filesystem::path& scratch)> entries;
    std::vector<std::string> packFolders;  // relative to the game folder
  };
  const std::vector<Layout> layouts = {
      {"manifest at the root", "a.mcpack",
       [](auto&) { return std::vector<ZipEntry>{{"manifest.json", Manifest("Root", fixtures::BehaviorUuid, "data")}}; },
       {"behavior_packs/Root"}},
      {"inside one top-level folder", "a.mcpack",
       [](auto&) {
         return std::vector<ZipEntry>{{"Folder/manifest.json", Manifest("In Folder", fixtures::ResourceUuid, "resources")},
                                      {"Folder/a/b.txt", "b"}};
       },
       {"resource_packs/In Folder"}},
      {"permission bits without a file type", "a.mcpack",
       [](auto&) {
         return std::vector<ZipEntry>{{"manifest.json", Manifest("Bare Modes", fixtures::BehaviorUuid, "data"), false, 0600},
                                      {"a.txt", "a", false, 0644}};
       },
       {"behavior_packs/Bare Modes"}},
      {"skin pack", "a.mcpack",
       [](auto&) {
         return std::vector<ZipEntry>{{"manifest.json", Manifest("Skins", fixtures::BehaviorUuid, "skin_pack")}};
       },
       {"skin_packs/Skins"}},
      {"script and client_data make behaviour packs", "a.mcaddon",
       [](auto&) {
         return std::vector<ZipEntry>{
             {"S/manifest.json", Manifest("Scripted", fixtures::BehaviorUuid, "script")},
             {"C/manifest.json", Manifest("Client", fixtures::ResourceUuid, "client_data")}};
       },
       {"behavior_packs/Client", "behavior_packs/Scripted"}},
      {"nested packs and a loose read-me", "a.mcaddon",
       [](auto& scratch) {
         std::string bp = fixtures::ZipBytes({{"manifest.json", Manifest("Nested BP", fixtures::BehaviorUuid, "data")}},
                                             scratch.string() + ".1");
         std::string rp = fixtures::ZipBytes(
             {{"RP/manifest.json", Manifest("Nested RP", fixtures::ResourceUuid, "resources")}, {"RP/x.png", "x"}},
             scratch.string() + ".2");
         return std::vector<ZipEntry>{{"bp.mcpack", bp}, {"rp.zip", rp}, {"README.txt", "read me"}};
       },
       {"behavior_packs/Nested BP", "resource_packs/Nested RP"}},
      {"colour codes and odd characters in the name", "a.mcpack",
       [](auto&) {
         return std::vector<ZipEntry>{
             {"manifest.json", Manifest("\u00a7aMy/Pack: \u00a7lv2*?", fixtures::BehaviorUuid, "data")}};
       },
       {"behavior_packs/MyPack: v2*?"}},
      {"format 3 with versions as text", "a.mcpack",
       [](auto&) {
         return std::vector<ZipEntry>{{"manifest.json", fixtures::Manifest3("Scripted", fixtures::BehaviorUuid, "script", "1.26.0-rc.3")}};
       },
       {"behavior_packs/Scripted"}},
      {"packs wrapped in one folder", "a.mcaddon",
       [](auto&) {
         return std::vector<ZipEntry>{{"MyAddon/", ""},
                                      {"MyAddon/BP/manifest.json", Manifest("Wrapped BP", fixtures::BehaviorUuid, "data")},
                                      {"MyAddon/RP/manifest.json", Manifest("Wrapped RP", fixtures::ResourceUuid, "resources")},
                                      {"MyAddon/RP/textures/a.png", "png"},
                                      {"MyAddon/readme.txt", "not a pack"}};
       },
       {"behavior_packs/Wrapped BP", "resource_packs/Wrapped RP"}},
      {"a pack four folders deep", "a.mcpack",
       [](auto&) {
         return std::vector<ZipEntry>{{"a/b/c/d/manifest.json", Manifest("Four Deep", fixtures::BehaviorUuid, "data")},
                                      {"a/b/c/d/sub/manifest.json", "a file of the pack, not a pack"}};
       },
       {"behavior_packs/Four Deep"}},
      {"packages nested two levels, in a wrapping folder", "a.mcaddon",
       [](auto& scratch) {
         std::string inner = fixtures::ZipBytes({{"manifest.json", Manifest("Second Level", fixtures::BehaviorUuid, "data")}},
                                                scratch.string() + ".2");
         std::string middle = fixtures::ZipBytes({{"inner.mcpack", inner},
                                                  {"RP/manifest.json", Manifest("First Level", fixtures::ResourceUuid, "resources")}},
                                                 scratch.string() + ".1");
         return std::vector<ZipEntry>{{"Wrapper/middle.zip", middle}};
       },
       {"behavior_packs/Second Level", "resource_packs/First Level"}},
      {"backslashes between folders from a Windows packer", "a.mcaddon",
       [](auto&) {
         auto windows = [](std::string name, std::string data) {
           return ZipEntry{std::move(name), std::move(data), false, std::nullopt, {}, true};
         };
         return std::vector<ZipEntry>{windows("Win Addon\\BP\\", ""),
                                      windows("Win Addon\\BP\\manifest.json", Manifest("Win BP", fixtures::BehaviorUuid, "data")),
                                      windows("Win Addon\\RP\\manifest.json", Manifest("Win RP", fixtures::ResourceUuid, "resources")),
                                      windows("Win Addon\\RP\\textures\\a.png", "png")};
       },
       {"behavior_packs/Win BP", "resource_packs/Win RP"}},
      {"an add-on that also carries a level.dat", "a.mcaddon",
       [](auto&) {
         return std::vector<ZipEntry>{{"level.dat", "nbt"},
                                      {"BP/manifest.json", Manifest("Beside BP", fixtures::BehaviorUuid, "data")}};
       },
       {"behavior_packs/Beside BP"}},
      {"a localised name", "a.mcpack",
       [](auto&) {
         return std::vector<ZipEntry>{{"manifest.json", Manifest("pack.name", fixtures::BehaviorUuid, "data")},
                                      {"texts/en_US.lang", "## names\npack.name=Localised Pack\t#\npack.description=It is\n"}};
       },
       {"behavior_packs/Localised Pack"}},
      {"Unicode letters in the name", "a.mcpack",
       [](auto&) {
         return std::vector<ZipEntry>{
             {"manifest.json", Manifest("\u0141uk paczka skin\u00f3w", fixtures::ResourceUuid, "resources")}};
       },
       {"resource_packs/\u0141uk paczka skin\u00f3w"}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.label);
    testsupport::TempDir temp;
    std::filesystem::path file = temp / layout.fileName;
    fixtures::WriteZip(file, layout.entries(temp / "scratch"));
    GameImporter(temp / "game").Import(file);
    std::vector<std::string> found;
    for (const char* folder : {"behavior_packs", "resource_packs", "skin_packs"}) {
      for (const std::string& name : testsupport::FolderEntries(temp / "game" / folder)) {
        found.push_back(std::string(folder) + "/" + name);
        EXPECT_TRUE(std::filesystem::is_regular_file(temp / "game" / folder / name / "manifest.json"));
      }
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, layout.packFolders);
  }
}

// The steps build on each other: each import meets the version and the folder name left by the one
// before, so their order cannot be changed.
TEST(GameImporterTest, UpdatesGoByUuidAndVersion) {
  testsupport::TempDir temp;
  std::filesystem::path game = temp / "game";
  GameImporter importer(game);
  // The extra entries act as markers. Whether old.txt or older.txt is on disk afterwards tells if
  // a pack was replaced or left alone.
  auto import = [&](const std::string& version, std::vector<ZipEntry> extra = {}) {
    std::vector<ZipEntry> entries = fixtures::TwoPackAddon(version);
    entries.insert(entries.end(), extra.begin(), extra.end());
    std::filesystem::path file = temp / ("Test-" + std::to_string(std::rand()) + ".mcaddon");
    fixtures::WriteZip(file, entries);
    return importer.Import(file);
  };
  import("[1, 2, 0]", {{"Test BP/old.txt", "old"}});
  // Renamed by the user: the uuid, not the name, finds it.
  std::filesystem::rename(game / "behavior_packs/Test Behaviour", game / "behavior_packs/Mine");

  platform::ImportReport same = import("[1, 2, 0]");
  // An equal version counts as a replacement, so importing the same package again renews the
  // installed files.
  EXPECT_EQ(same.packs[0].outcome, ImportedPack::Outcome::Replaced);
  EXPECT_EQ(same.packs[0].destination, game / "behavior_packs/Mine");
  EXPECT_EQ(testsupport::FolderEntries(game / "behavior_packs"), std::vector<std::string>{"Mine"});
  EXPECT_FALSE(std::filesystem::exists(game / "behavior_packs/Mine/old.txt"));  // replaced whole, not merged

  // Versions are compared from the left: 1.1.9 is older than 1.2.0 because 1 is less than 2 in the
  // second place, whatever the third place says.
  platform::ImportReport older = import("[1, 1, 9]", {{"Test BP/older.txt", "older"}});
  EXPECT_FALSE(older.AllImported());
  EXPECT_EQ(older.packs[0].outcome, ImportedPack::Outcome::KeptNewer);
  EXPECT_EQ(older.packs[0].installedVersion.ToString(), "1.2.0");
  EXPECT_FALSE(std::filesystem::exists(game / "behavior_packs/Mine/older.txt"));

  // The parts are compared as numbers: 10 is more than 2, so 1.10.0 is newer, while a comparison
  // as text would put it before 1.2.0.
  platform::ImportReport newer = import("[1, 10, 0]");
  EXPECT_EQ(newer.packs[1].outcome, ImportedPack::Outcome::Replaced);
  // The report names the version that was there before the import, also when the pack was
  // replaced. The new version is read back from disk below.
  EXPECT_EQ(newer.packs[1].installedVersion.ToString(), "1.2.0");
  auto installed = importer.InstalledPacks(platform::PackType::Resource);
  ASSERT_EQ(installed.size(), 1u);
  EXPECT_EQ(installed[0].manifest.version.ToString(), "1.10.0");
  for (const char* folder : {"behavior_packs", "resource_packs"}) {
    for (const std::string& name : testsupport::FolderEntries(game / folder)) {
      // Names with a leading dot would be temporary folders left by one of the four imports.
      EXPECT_FALSE(name.starts_with(".")) << name;
    }
  }
}

TEST(GameImporterTest, AFolderOfTheSameNameOwnedByAnotherPackGetsANumber) {
  testsupport::TempDir temp;
  std::filesystem::path game = temp / "game";
  temp.WriteFile("game/behavior_packs/Test Behaviour/manifest.json",
                 Manifest("Test Behaviour", "44444444-4444-4444-8444-444444444444", "data"));
  temp.WriteFile("game/behavior_packs/Test Behaviour (2)/readme.txt", "no manifest: skipped, but the name is taken");
  std::filesystem::create_directories(temp / "elsewhere");
  // The link points to an empty folder, but its name is still taken. An import that followed it
  // would write outside the game folder, which the check on "elsewhere" would catch.
  std::filesystem::create_directory_symlink(temp / "elsewhere", game / "behavior_packs/Test Behaviour (3)");
  fixtures::WriteZip(temp / "t.mcaddon", fixtures::TwoPackAddon());
  platform::ImportReport report = GameImporter(game).Import(temp / "t.mcaddon");
  // The plain name belongs to a different uuid, (2) has no manifest and (3) is a link, so the
  // first free number is 4.
  EXPECT_EQ(report.packs[0].destination, game / "behavior_packs/Test Behaviour (4)");
  EXPECT_EQ(testsupport::FolderEntries(temp / "elsewhere"), std::vector<std::string>{});
  EXPECT_EQ(testsupport::ReadFile(game / "behavior_packs/Test Behaviour/manifest.json"),
            Manifest("Test Behaviour", "44444444-4444-4444-8444-444444444444", "data"));
}

TEST(GameImporterTest, APacksFolderThatIsASymlinkIsNotFollowed) {
  testsupport::TempDir temp;
  std::filesystem::create_directories(temp / "game");
  std::filesystem::create_directories(temp / "elsewhere");
  std::filesystem::create_directory_symlink(temp / "elsewhere", temp / "game/behavior_packs");
  fixtures::WriteZip(temp / "t.mcaddon", fixtures::TwoPackAddon());
  try {
    GameImporter(temp / "game").Import(temp / "t.mcaddon");
    ADD_FAILURE() << "imported through a symlink";
  } catch (const ImportError& error) {
    // The folder behind the link can be written, so the refusal has to come from the link itself.
    EXPECT_EQ(error.Failure(), ImportFailure::NotWritable);
  }
  EXPECT_TRUE(testsupport::FolderEntries(temp / "elsewhere").empty());
}

TEST(GameImporterTest, AReadOnlyGameFolderIsReportedAsNotWritable) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  testsupport::TempDir temp;
  std::filesystem::create_directories(temp / "game/behavior_packs");
  // Reading and entering stay allowed, so the importer can list the installed packs and fails only
  // when it tries to create something.
  std::filesystem::permissions(temp / "game/behavior_packs", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  fixtures::WriteZip(temp / "t.mcaddon", fixtures::TwoPackAddon());
  const auto before = Snapshot(temp / "game");
  try {
    GameImporter(temp / "game").Import(temp / "t.mcaddon");
    ADD_FAILURE() << "imported";
  } catch (const ImportError& error) {
    EXPECT_EQ(error.Failure(), ImportFailure::NotWritable) << error.what();
  }
  std::filesystem::permissions(temp / "game/behavior_packs", std::filesystem::perms::owner_all);
  // The resource pack folder may have been made; no pack is in it.
  EXPECT_TRUE(testsupport::FolderEntries(temp / "game/behavior_packs").empty());
  EXPECT_TRUE(testsupport::FolderEntries(temp / "game/resource_packs").empty());
}

TEST(GameImporterTest, AGameFolderThatIsNotAFolderIsReportedAsNotWritable) {
  // The same report as a read-only folder, also for root, whom permissions do not stop.
  testsupport::TempDir temp;
  temp.WriteFile("com.mojang", "a file where the game folder should be");
  fixtures::WriteZip(temp / "t.mcaddon", fixtures::TwoPackAddon());
  try {
    GameImporter(temp / "com.mojang").Import(temp / "t.mcaddon");
    ADD_FAILURE() << "imported";
  } catch (const ImportError& error) {
    EXPECT_EQ(error.Failure(), ImportFailure::NotWritable) << error.what();
  }
  // The import must not delete or overwrite the file to make room for the folder.
  EXPECT_EQ(testsupport::ReadFile(temp / "com.mojang"), "a file where the game folder should be");
}

TEST(GameImporterTest, StartUpCleaningRemovesOnlyLeftTemporaryFolders) {
  testsupport::TempDir temp;
  std::filesystem::path game = temp / "game";
  std::filesystem::path packs = game / "behavior_packs";
  temp.WriteFile("game/behavior_packs/.modbay-import-999999999-abcdef/half.txt", "left by a crash");
  temp.WriteFile("game/resource_packs/.modbay-import-999999998-abcdef/sub/half.txt", "left by a crash");
  temp.WriteFile("game/behavior_packs/.modbay-import-" + std::to_string(::getppid()) + "-abcdef/busy.txt", "running");
  temp.WriteFile("game/behavior_packs/Real Pack/manifest.json", "{}");
  temp.WriteFile("game/behavior_packs/.modbay-import-file", "a file, not a folder of ours");
  temp.WriteFile("game/behavior_packs/.hidden/x", "not ours");
  // Folders of the user that only look like ours: the sweep never touches them.
  for (const char* name : {".modbay-import-backup", ".modbay-import-999999996-abcde", ".modbay-import-999999996-abcdefg",
                           ".modbay-import-0999999-abcdef", ".modbay-import--abcdef", ".modbay-import-99x-abcdef",
                           ".modbay-import-999999996-abc.ef"}) {
    temp.WriteFile(std::string("game/behavior_packs/") + name + "/keep.txt", "the user's");
  }
  temp.WriteFile("outside/keep.txt", "keep");
  std::filesystem::create_directory_symlink(temp / "outside", packs / ".modbay-import-999999997-link");

  EXPECT_EQ(GameImporter::RemoveTemporaryFolders(game), 2u);
  EXPECT_EQ(testsupport::FolderEntries(packs),
            (std::vector<std::string>{".hidden", ".modbay-import--abcdef", ".modbay-import-0999999-abcdef",
                                      ".modbay-import-" + std::to_string(::getppid()) + "-abcdef",
                                      ".modbay-import-999999996-abc.ef", ".modbay-import-999999996-abcde",
                                      ".modbay-import-999999996-abcdefg", ".modbay-import-999999997-link",
                                      ".modbay-import-99x-abcdef", ".modbay-import-backup", ".modbay-import-file",
                                      "Real Pack"}));
  EXPECT_TRUE(testsupport::FolderEntries(game / "resource_packs").empty());
  EXPECT_EQ(testsupport::ReadFile(temp / "outside/keep.txt"), "keep");
  EXPECT_EQ(GameImporter::RemoveTemporaryFolders(temp / "no such folder"), 0u);
}

TEST(GameImporterTest, FolderNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Dragon Pets", "Dragon Pets"},
      {"\u00a7l\u00a7bShiny\u00a7r Pack", "Shiny Pack"},
      {"../../etc", "etc"},
      {"a/b\\c:d", "ab\\c:d"},
      {"   ", "pack"},
      {"\u0414\u0440\u0430\u043a\u043e\u043d", "\u0414\u0440\u0430\u043a\u043e\u043d"},
      {"x  y__z--", "x y__z--"},
      {std::string(200, 'n'), std::string(80, 'n')},
  };
  for (const auto& [header, folder] : cases) EXPECT_EQ(GameImporter::FolderNameFor(header), folder) << header;
}

}  // namespace
