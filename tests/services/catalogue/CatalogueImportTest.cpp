// Every add-on of the catalogue, as packaged by the build, goes into a game folder whole, once:
// importing again replaces the same packs and adds none, and a newer installed version is kept.
// The "Installed" state follows what is in the game folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>

#include "engine/Settings.h"
#include "platform/AddonPackage.h"
#include "platform/GameImporter.h"
#include "services/catalogue/InstalledAddons.h"
#include "support/TempDir.h"

namespace {

using platform::ImportedPack;

// The packages come from the build tree, while the catalogue and the manifests come from the
// source tree, so the tests compare what the build made with what it was made from.
const std::filesystem::path PackagedAddons = MODBAY_BINARY_DIR "/assets/addons";

// Names come in catalogue order. A missing file, broken JSON or an entry without a file name
// throws and so fails the test that called this.
std::vector<std::string> CatalogueFiles() {
  std::ifstream in(MODBAY_SOURCE_DIR "/assets/catalogue.json");
  nlohmann::json catalogue = nlohmann::json::parse(in);
  std::vector<std::string> files;
  for (const nlohmann::json& mod : catalogue) files.push_back(mod.at("fileName").get<std::string>());
  return files;
}

// The source manifest of every pack, by uuid.
std::map<std::string, std::string> SourceManifests() {
  std::map<std::string, std::string> manifests;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(MODBAY_SOURCE_DIR "/assets/addons-src")) {
    if (entry.path().filename() != "manifest.json") continue;
    std::string text = testsupport::ReadFile(entry.path());
    // The text is kept as read, so that installed manifests can be compared byte for byte. Two
    // manifests with the same uuid would leave one entry.
    manifests[platform::PackManifest::Parse(text).uuid] = text;
  }
  return manifests;
}

// The kind is part of each name, so packs of different kinds whose folders share a name still
// count as two.
std::set<std::string> PackFolders(const std::filesystem::path& game) {
  std::set<std::string> folders;
  for (const char* kind : {"behavior_packs", "resource_packs", "skin_packs"}) {
    for (const std::string& name : testsupport::FolderEntries(game / kind)) folders.insert(std::string(kind) + "/" + name);
  }
  return folders;
}

// Works on one game folder in three steps: a first import of all add-ons, a second import of the
// same files, and an import over a pack whose installed version has been raised. The folder names
// noted after the first step must hold through the other two.
TEST(CatalogueImportTest, EveryPackagedAddonImportsOnceAndUpdatesInPlace) {
  testsupport::TempDir temp;
  const std::filesystem::path game = temp / "com.mojang";
  platform::GameImporter importer(game);
  const std::map<std::string, std::string> sources = SourceManifests();
  const std::vector<std::string> files = CatalogueFiles();
  ASSERT_FALSE(files.empty());

  std::size_t packs = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    platform::ImportReport report = importer.Import(PackagedAddons / file);
    ASSERT_FALSE(report.packs.empty());
    for (const ImportedPack& pack : report.packs) {
      EXPECT_EQ(pack.outcome, ImportedPack::Outcome::Added);
      ASSERT_TRUE(sources.count(pack.manifest.uuid)) << pack.manifest.uuid;
      // The installed manifest must equal the source text, not merely parse to the same values.
      EXPECT_EQ(testsupport::ReadFile(pack.destination / "manifest.json"), sources.at(pack.manifest.uuid));
      ++packs;
    }
  }
  // Found again by uuid with its manifest, each once.
  std::map<std::string, int> byUuid;
  for (const platform::InstalledPack& pack : importer.InstalledPacks()) {
    ++byUuid[pack.manifest.uuid];
    ASSERT_TRUE(sources.count(pack.manifest.uuid));
    EXPECT_EQ(pack.manifest.version, platform::PackManifest::Parse(sources.at(pack.manifest.uuid)).version);
  }
  // As many different uuids as packs imported means that no two add-ons carry the same pack and
  // that none was lost.
  EXPECT_EQ(byUuid.size(), packs);
  for (const auto& [uuid, count] : byUuid) EXPECT_EQ(count, 1) << uuid;

  const std::set<std::string> folders = PackFolders(game);
  // One folder for each pack; two packs written into one folder would make this smaller.
  EXPECT_EQ(folders.size(), packs);
  for (const std::string& file : files) {
    for (const ImportedPack& pack : importer.Import(PackagedAddons / file).packs) {
      EXPECT_EQ(pack.outcome, ImportedPack::Outcome::Replaced) << file;
    }
  }
  // Comparing the names, not just their number, also catches a replaced pack that moved to another
  // folder.
  EXPECT_EQ(PackFolders(game), folders);

  // A newer installed version stays as it is, the other packs of the add-on are replaced.
  platform::AddonPackage first = platform::AddonPackage::Open(PackagedAddons / files.front());
  const platform::PackManifest& kept = first.Packs().front().manifest;
  std::filesystem::path keptFolder;
  // The folder is looked up by uuid, so the test does not depend on how the importer names
  // folders.
  for (const platform::InstalledPack& pack : importer.InstalledPacks()) {
    if (pack.manifest.uuid == kept.uuid) keptFolder = pack.folder;
  }
  ASSERT_FALSE(keptFolder.empty());
  std::string newer = sources.at(kept.uuid);
  std::size_t at = newer.find("\"version\": [1, 0, 0]");
  ASSERT_NE(at, std::string::npos);
  // 20 is the length of the searched text, so exactly the first version entry is exchanged. The
  // search needs this exact spacing, which the assertion above guards.
  newer.replace(at, 20, "\"version\": [9, 0, 0]");
  temp.WriteFile(keptFolder / "manifest.json", newer);
  // The package does not contain this file, so it would be lost if the folder were replaced.
  temp.WriteFile(keptFolder / "mine.txt", "the user's own file in the newer pack");
  platform::ImportReport report = importer.Import(PackagedAddons / files.front());
  // One pack left alone is enough for the report as a whole not to count as imported.
  EXPECT_FALSE(report.AllImported());
  // The raised pack was the first in the package, and the report lists packs in the same order.
  EXPECT_EQ(report.packs.front().outcome, ImportedPack::Outcome::KeptNewer);
  EXPECT_EQ(report.packs.front().installedVersion.ToString(), "9.0.0");
  EXPECT_EQ(testsupport::ReadFile(keptFolder / "manifest.json"), newer);
  EXPECT_TRUE(std::filesystem::exists(keptFolder / "mine.txt"));
  EXPECT_EQ(PackFolders(game), folders);
}

TEST(CatalogueImportTest, TheInstalledStateFollowsTheGameFolder) {
  testsupport::TempDir temp;
  engine::Settings settings;
  const std::filesystem::path game = temp / "com.mojang";
  settings.Set("game.dataFolder", game.string());
  const std::vector<std::string> files = CatalogueFiles();
  ASSERT_GE(files.size(), 2u);
  app::InstalledAddons installed(PackagedAddons, settings);
  int changes = 0;
  installed.OnChanged.AddListener([&] { ++changes; });
  // Nothing has created the game folder yet; a missing folder must read as not installed.
  EXPECT_FALSE(installed.IsInstalled(files[0]));

  // Imported through a separate importer, so the object under test is not told of the change.
  platform::ImportReport report = platform::GameImporter(game).Import(PackagedAddons / files[0]);
  // Read once: the game folder is looked at again only after Refresh.
  EXPECT_FALSE(installed.IsInstalled(files[0]));
  installed.Refresh();
  // The single Refresh raised the single notice; neither the import nor the questions before it
  // did.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(installed.IsInstalled(files[0]));
  EXPECT_FALSE(installed.IsInstalled(files[1]));
  // An add-on file that does not exist is answered with false, not with an exception.
  EXPECT_FALSE(installed.IsInstalled("no-such-addon.mcpack"));

  // Every pack counts: one missing, or older than packaged, and the add-on is not installed.
  ASSERT_GE(report.packs.size(), 1u);
  std::filesystem::path pack = report.packs.back().destination;
  // Moved out of the game folder but kept in the temporary one, so that it can be put back
  // unchanged.
  std::filesystem::rename(pack, temp / "moved away");
  installed.Refresh();
  EXPECT_FALSE(installed.IsInstalled(files[0]));
  std::filesystem::rename(temp / "moved away", pack);
  std::string manifest = testsupport::ReadFile(pack / "manifest.json");
  std::string older = manifest;
  // 0.9.0 is below the packaged 1.0.0. The 20 characters replaced are the whole version entry.
  older.replace(older.find("\"version\": [1, 0, 0]"), 20, "\"version\": [0, 9, 0]");
  temp.WriteFile(pack / "manifest.json", older);
  installed.Refresh();
  EXPECT_FALSE(installed.IsInstalled(files[0]));
  temp.WriteFile(pack / "manifest.json", manifest);
  installed.Refresh();
  // With the old text back the add-on counts again, so the state is worked out anew from the
  // folder at each refresh.
  EXPECT_TRUE(installed.IsInstalled(files[0]));
}

}  // namespace
