// Published add-ons by other authors (fixtures/real, see its README), packed the ways such add-ons
// are packed: by the authors' own script (Python's shutil.make_archive: folders as entries), by a
// packer writing to a pipe (data descriptors), wrapped in one folder, on Windows with backslashes,
// and as .mcpack files inside an .mcaddon; and a world shared as a .zip with the add-on inside it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/GameImporter.h"
#include "platform/ImportError.h"
#include "platform/PackageFixtures.h"
#include "support/TempDir.h"

namespace {

using platform::GameImporter;
using platform::ImportedPack;

const std::filesystem::path RealPacks = std::filesystem::path(__FILE__).parent_path() / "fixtures/real";

struct PackFile {
  std::string name;  // inside the package
  std::string data;
};

// The files of fixtures/real/<source>, named `prefix` + their path under it, in path order.
std::vector<PackFile> FilesOf(const std::string& source, const std::string& prefix) {
  std::vector<PackFile> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(RealPacks / source)) {
    if (!entry.is_regular_file()) continue;
    files.push_back({prefix + std::filesystem::relative(entry.path(), RealPacks / source).generic_string(),
                     testsupport::ReadFile(entry.path())});
  }
  std::sort(files.begin(), files.end(), [](const PackFile& a, const PackFile& b) { return a.name < b.name; });
  return files;
}

// As shutil.make_archive writes it: every folder an entry of its own before its files.
void WriteWithFolders(const std::filesystem::path& file, const std::vector<PackFile>& files) {
  std::vector<fixtures::ZipEntry> entries;
  std::vector<std::string> folders;
  for (const PackFile& f : files) {
    for (std::size_t slash = f.name.find('/'); slash != std::string::npos; slash = f.name.find('/', slash + 1)) {
      std::string folder = f.name.substr(0, slash + 1);
      if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
      folders.push_back(folder);
      entries.push_back({folder, ""});
    }
    entries.push_back({f.name, f.data});
  }
  fixtures::WriteZip(file, entries);
}

// As a packer writing to a pipe: sizes and CRC in a data descriptor after each entry.
std::string WithDescriptors(const std::vector<PackFile>& files) {
  std::vector<fixtures::RawEntry> entries;
  for (const PackFile& f : files) entries.push_back({f.name, f.data, true, true});
  return fixtures::RawZip(entries);
}

// As Windows PowerShell's Compress-Archive writes it: backslashes between folders, made on Windows.
void WriteAsOnWindows(const std::filesystem::path& file, const std::vector<PackFile>& files) {
  std::vector<fixtures::ZipEntry> entries;
  for (const PackFile& f : files) {
    std::string name = f.name;
    std::replace(name.begin(), name.end(), '/', '\\');
    entries.push_back({name, f.data, false, std::nullopt, {}, true});
  }
  fixtures::WriteZip(file, entries);
}

struct Expected {
  std::string name;
  std::string version;
  std::string type;
  std::string folder;  // relative to the game folder
};

TEST(RealAddonsTest, PublishedAddonsImportWithTheirNamesVersionsAndFolders) {
  const std::vector<Expected> guide = {
      {"Ghostly Guide", "1.2.0", "behavior", "behavior_packs/Ghostly Guide"},
      {"Ghostly Guide", "1.2.0", "resource", "resource_packs/Ghostly Guide"}};
  struct Case {
    const char* label;
    const char* fileName;
    std::function<void(const testsupport::TempDir& temp, const std::filesystem::path& file)> build;
    std::vector<Expected> packs;  // in the report's order
  };
  const std::vector<Case> cases = {
      {"guide by its authors' script", "guide.mcaddon",
       [](auto&, auto& file) { WriteWithFolders(file, FilesOf("wiki-guide", "")); }, guide},
      {"guide written to a pipe, wrapped in a folder", "guide.mcaddon",
       [](auto& temp, auto& file) { temp.WriteFile(file, WithDescriptors(FilesOf("wiki-guide", "Ghostly Guide/"))); },
       guide},
      {"guide packed on Windows with backslashes", "guide.mcaddon",
       [](auto&, auto& file) { WriteAsOnWindows(file, FilesOf("wiki-guide", "")); }, guide},
      {"guide as two .mcpack files", "guide.mcaddon",
       [](auto& temp, auto& file) {
         std::vector<fixtures::ZipEntry> outer;
         for (const char* pack : {"bp", "rp"}) {
           std::vector<fixtures::ZipEntry> inner;
           for (PackFile& f : FilesOf(std::string("wiki-guide/") + pack, "")) inner.push_back({f.name, f.data});
           outer.push_back({std::string("Guide ") + pack + ".mcpack", fixtures::ZipBytes(inner, temp / "inner.zip")});
         }
         fixtures::WriteZip(file, outer);
       },
       guide},
      {"resource pack of the guide alone", "guide-rp.mcpack",
       [](auto&, auto& file) { WriteWithFolders(file, FilesOf("wiki-guide/rp", "")); },
       {{"Ghostly Guide", "1.2.0", "resource", "resource_packs/Ghostly Guide"}}},
      {"string versions and a script module", "crops.mcaddon",
       [](auto& temp, auto& file) { temp.WriteFile(file, WithDescriptors(FilesOf("wiki-custom-crops", ""))); },
       {{"Custom Crops Example", "3.0.0", "behavior", "behavior_packs/Custom Crops Example"},
        {"Custom Crops Example", "3.0.0", "resource", "resource_packs/Custom Crops Example"}}},
      {"colour codes in the name, shown without them", "functions.mcpack",
       [](auto&, auto& file) { WriteWithFolders(file, FilesOf("wiki-functions-sample", "")); },
       {{"Sample [FP]", "1.0.0", "behavior", "behavior_packs/Sample [FP]"}}},
      {"a GameTest pack whose module is javascript", "gametest.mcpack",
       [](auto&, auto& file) { WriteWithFolders(file, FilesOf("gametest-starter", "")); },
       {{"An example of a GameTest", "0.0.1", "behavior", "behavior_packs/An example of a GameTest"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir temp;
    std::filesystem::path game = temp / "com.mojang";
    std::filesystem::path file = temp / c.fileName;
    c.build(temp, file);
    platform::ImportReport report = GameImporter(game).Import(file);
    ASSERT_EQ(report.packs.size(), c.packs.size());
    for (std::size_t i = 0; i < c.packs.size(); ++i) {
      const ImportedPack& pack = report.packs[i];
      const Expected& expected = c.packs[i];
      EXPECT_EQ(pack.outcome, ImportedPack::Outcome::Added);
      EXPECT_EQ(pack.manifest.name, expected.name);
      EXPECT_EQ(pack.manifest.version.ToString(), expected.version);
      EXPECT_EQ(platform::PackTypeName(pack.manifest.type), expected.type);
      EXPECT_EQ(pack.destination, game / expected.folder);
      EXPECT_TRUE(std::filesystem::is_regular_file(game / expected.folder / "manifest.json"));
    }
  }
  // A world shared as a .zip carries the guide in its own packs folders: a world, not the add-on.
  {
    testsupport::TempDir temp;
    std::vector<PackFile> world = {{"Ghost World/level.dat", "nbt"}, {"Ghost World/levelname.txt", "Ghost World"}};
    for (PackFile& f : FilesOf("wiki-guide/bp", "Ghost World/behavior_packs/guide_bp/")) world.push_back(f);
    for (PackFile& f : FilesOf("wiki-guide/rp", "Ghost World/resource_packs/guide_rp/")) world.push_back(f);
    WriteWithFolders(temp / "Ghost World.zip", world);
    try {
      GameImporter(temp / "com.mojang").Import(temp / "Ghost World.zip");
      ADD_FAILURE() << "a world was imported as an add-on";
    } catch (const platform::ImportError& error) {
      EXPECT_EQ(error.Failure(), platform::ImportFailure::World) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "com.mojang/behavior_packs/Ghostly Guide"));
  }
  // The guide's texts and data come through byte for byte.
  testsupport::TempDir temp;
  WriteWithFolders(temp / "guide.mcaddon", FilesOf("wiki-guide", ""));
  GameImporter(temp / "com.mojang").Import(temp / "guide.mcaddon");
  for (const PackFile& f : FilesOf("wiki-guide/bp", "behavior_packs/Ghostly Guide/")) {
    EXPECT_EQ(testsupport::ReadFile(temp / "com.mojang" / f.name), f.data) << f.name;
  }
}

}  // namespace
