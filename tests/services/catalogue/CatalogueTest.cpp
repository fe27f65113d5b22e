/*
 * Checks how the add-on catalogue is read from JSON, which input it refuses and how its entries
 * are used afterwards. Most tests write a small catalogue into a temporary folder, load it, and
 * then look at the entries by position or at the text of the error. When a folder of add-ons is
 * passed to the load, the named files must exist in it; without one, names are checked for their
 * form alone. Rules that need no file are tested on catalogues built in memory.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/BoundedFile.h"
#include "engine/Localization.h"
#include "services/catalogue/ModDescriptionsSO.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

namespace {

using app::CatalogueError;
using app::ModDescription;
using app::ModDescriptionsSO;
using testsupport::TempDir;

// Sets the file name alone and leaves the other fields at their defaults, which is enough for the
// name and version key rules.
ModDescription Entry(std::string fileName) {
  ModDescription entry;
  entry.fileName = std::move(fileName);
  return entry;
}

TEST(CatalogueTest, SaveNameDropsThePrefixAndPutsASpaceBeforeTheLastDot) {
  struct Case {
    const char* fileName;
    const char* saveName;  // null: the name is refused
  };
  // The prefix ends at the first underscore, and the space goes before the last dot of what
  // follows: "a_b_c.d.e" loses "a_", and "b_c.d.e" becomes "b_c.d .e". A dot inside the prefix
  // does not count, so "1.5_Pack.mcpack" passes and "1.5_Pack" is refused. Nothing between
  // underscore and dot is allowed, as "5_.zip" shows.
  const Case cases[] = {
      {"7_CastleBlocks.zip", "CastleBlocks .zip"},
      {"12_Forest_Pack.hd.zip", "Forest_Pack.hd .zip"},
      {"123_Ship.zip", "Ship .zip"},
      {"5_.zip", " .zip"},
      {"01_GlowTorches.mcaddon", "GlowTorches .mcaddon"},
      {"a_b_c.d.e", "b_c.d .e"},
      {"1.5_Pack.mcpack", "Pack .mcpack"},
      // Refused: too short, no underscore, underscore first, no dot after the prefix.
      {"", nullptr},
      {"7", nullptr},
      {"7_", nullptr},
      {"CastleBlocks.zip", nullptr},
      {"_CastleBlocks.zip", nullptr},
      {"7_CastleBlocks", nullptr},
      {"1.5_Pack", nullptr},
  };
  for (const Case& c : cases) {
    ModDescription entry = Entry(c.fileName);
    // The file name itself can be read even when no save name can be made from it.
    EXPECT_EQ(entry.GetFileName(), c.fileName);
    if (c.saveName) {
      EXPECT_EQ(entry.GetSaveName(), c.saveName) << c.fileName;
    } else {
      EXPECT_THROW(entry.GetSaveName(), std::out_of_range) << c.fileName;
    }
  }
}

// Positions start at 0 and have nothing to do with the number in the file name: position 0 holds
// "1_A.zip".
TEST(CatalogueTest, GetByIdIsAPositionInTheList) {
  ModDescriptionsSO catalogue({Entry("1_A.zip"), Entry("2_B.zip"), Entry("3_C.zip")});
  EXPECT_EQ(catalogue.GetByID(0).fileName, "1_A.zip");
  EXPECT_EQ(catalogue.GetByID(2).fileName, "3_C.zip");
  // -1 and 3 lie just outside a list of three.
  for (int id : {-1, 3, 1000}) EXPECT_THROW(catalogue.GetByID(id), std::out_of_range) << id;
  EXPECT_THROW(ModDescriptionsSO().GetByID(0), std::out_of_range);
}

TEST(CatalogueTest, ThePackagedCatalogueKeepsTheRules) {
  // No add-ons folder is given, so this checks the names and not whether the files are there.
  auto catalogue = ModDescriptionsSO::LoadFile(MODBAY_SOURCE_DIR "/assets/catalogue.json");
  ASSERT_GT(catalogue->Count(), 0);
  for (int id = 0; id < catalogue->Count(); ++id) {
    const app::ModEntry entry = catalogue->GetByID(id);
    EXPECT_NO_THROW(entry.GetSaveName()) << entry.fileName;
    // A title may be missing as far as loading goes, but a packaged entry must have one.
    EXPECT_FALSE(entry.titleKey.empty()) << entry.fileName;
  }
  engine::Localization locales;
  locales.LoadFolder(MODBAY_SOURCE_DIR "/assets/locales");
  EXPECT_NO_THROW(catalogue->CheckVersionKeys(locales));
}

TEST(CatalogueTest, ALaterDuplicateFieldWinsAndEveryEntryKeepsItsPlace) {
  TempDir temp;
  // The first fileName is a number, which would be refused if it were looked at; the load passes
  // because the later value has replaced it. Neither add-on file exists, which does not matter
  // without a folder to check.
  std::filesystem::path file =
      temp.WriteFile("catalogue.json", R"([{"fileName": 5, "fileName": "1_A.zip"}, {"fileName": "2_B.zip", "galleryPictures": []}])");
  auto catalogue = ModDescriptionsSO::LoadFile(file);
  ASSERT_EQ(catalogue->Count(), 2);
  EXPECT_EQ(catalogue->GetByID(0).fileName, "1_A.zip");
  EXPECT_EQ(catalogue->GetByID(1).fileName, "2_B.zip");
  EXPECT_TRUE(catalogue->GetByID(1).galleryPictures.empty());
}

TEST(CatalogueTest, LoadingKeepsOrderAndOptionalFields) {
  TempDir temp;
  // The catalogue lists 2_B before 1_A, so a loader that sorted by name or followed the folder
  // listing would fail the order checks below.
  temp.WriteFile("addons/2_B.mcpack", "b");
  temp.WriteFile("addons/1_A.mcaddon", "a");
  std::filesystem::path file = temp.WriteFile("catalogue.json", R"([
    {"fileName": "2_B.mcpack", "titleKey": "b_title", "descriptionKey": "b_text", "iconPicture": "b_icon.png",
     "listPicture": "b_list.png", "galleryPictures": ["b_1.png", "b_2.png"]},
    {"fileName": "1_A.mcaddon"}
  ])");
  auto catalogue = ModDescriptionsSO::LoadFile(file, temp / "addons");
  ASSERT_EQ(catalogue->Count(), 2);
  const app::ModEntry first = catalogue->GetByID(0);
  EXPECT_EQ(first.fileName, "2_B.mcpack");
  EXPECT_EQ(first.titleKey, "b_title");
  EXPECT_EQ(first.descriptionKey, "b_text");
  EXPECT_EQ(first.iconPicture, "b_icon.png");
  EXPECT_EQ(first.listPicture, "b_list.png");
  // Copied into a vector so that the whole list, its order included, is compared at once.
  EXPECT_EQ(std::vector<std::string>(first.galleryPictures.begin(), first.galleryPictures.end()),
            (std::vector<std::string>{"b_1.png", "b_2.png"}));
  EXPECT_EQ(catalogue->GetByID(1).fileName, "1_A.mcaddon");
  // An entry with nothing but its file name loads, and the fields it left out are empty.
  EXPECT_TRUE(catalogue->GetByID(1).galleryPictures.empty());
}

TEST(CatalogueTest, BrokenCataloguesAreRefusedNamingWhereAndWhy) {
  struct Case {
    const char* content;
    const char* message;  // a part of the error text
  };
  const Case cases[] = {
      {R"({"fileName": "1_A.zip"})", "must be an array"},
      {R"([{"fileName": "1_A.zip"}, )", "not valid JSON"},
      {R"(["1_A.zip"])", "entry 0: must be an object"},
      // Which fault is named when there are several: the file's syntax first, then its shape, then
      // the first broken entry, and in an entry an unknown field (the first by name) before the rest.
      {R"([{"fileName": 7}, {"fileName": "1_A.zip"} x])", "not valid JSON"},
      {R"({"a": [1, 2], "b": )", "not valid JSON"},
      {R"([{"fileName": "1_A.zip"}, {"zeta": 1, "fileName": 7, "alpha": 2}, {"fileName": 8}])",
       "entry 1, field \"alpha\": unknown field"},
      {R"([{"fileName": "1_A.zip", "galleryPictures": ["a.png", ["b.png"]]}])", "field \"galleryPictures\": must be an array"},
      {R"([{"fileName": "1_A.zip", "titleKey": {"nested": ["x"]}}])", "entry 0, field \"titleKey\": must be a string"},
      {R"([{"fileName": "1_A.zip"}, [], {"fileName": 1}])", "entry 1: must be an object"},
      // A later duplicate replaces the earlier value.
      {R"([{"fileName": "1_A.zip", "fileName": 3}])", "field \"fileName\": must be a string"},
      {R"([{"fileName": "1_A.zip"}, {"titleKey": "x"}])", "entry 1, field \"fileName\": missing"},
      {R"([{"fileName": 7}])", "field \"fileName\": must be a string"},
      {R"([{"filename": "1_A.zip"}])", "field \"filename\": unknown field"},
      {R"([{"fileName": "1_A.zip", "galleryPictures": "a.png"}])", "field \"galleryPictures\": must be an array"},
      {R"([{"fileName": "1_A.zip", "galleryPictures": [1]}])", "field \"galleryPictures\": must be an array"},
      {R"([{"fileName": "A.zip"}])", "without an underscore"},
      {R"([{"fileName": "_A.zip"}])", "starts with an underscore"},
      {R"([{"fileName": "1_A"}])", "without a dot"},
      {R"([{"fileName": "1_../../A.zip"}])", "not a plain file name"},
      {R"([{"fileName": "1_sub/A.zip"}])", "not a plain file name"},
      {R"([{"fileName": "1_A\u0000.zip"}])", "not a plain file name"},
      {R"([{"fileName": "1_A\n.zip"}])", "not a plain file name"},
      {R"([{"fileName": "1_A\t.zip"}])", "not a plain file name"},
      {R"([{"fileName": "1_A\u007f.zip"}])", "not a plain file name"},
      {R"([{"fileName": "1_A\u001b[2J.zip"}])", "not a plain file name"},
      {R"([{"fileName": "1_A.zip"}, {"fileName": "2_Missing.zip"}])", "entry 1, field \"fileName\": no such add-on file"},
  };
  TempDir temp;
  // The one add-on file that exists. The last row names a second one, so it passes the other rules
  // and fails on the missing file.
  temp.WriteFile("addons/1_A.zip", "a");
  for (const Case& c : cases) {
    // The same path is written again for each row, so a row sees its own content and the shared
    // add-ons folder.
    std::filesystem::path file = temp.WriteFile("catalogue.json", c.content);
    try {
      ModDescriptionsSO::LoadFile(file, temp / "addons");
      // Reached when nothing was thrown. It records the failure without leaving the loop, so the
      // remaining rows still run.
      ADD_FAILURE() << "accepted: " << c.content;
    } catch (const CatalogueError& error) {
      std::string text = error.what();
      // The message must name the file as well as the place and the cause. An exception of another
      // type is not caught here and fails the test.
      EXPECT_NE(text.find(file.string()), std::string::npos) << text;
      EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
  }
  // A file that cannot be found is reported with the same error type as a broken one.
  EXPECT_THROW(ModDescriptionsSO::LoadFile(temp / "absent.json"), CatalogueError);
}

// The add-on files are looked up in one listing of their folder: what is not a file there (a
// folder of that name, a link that leads nowhere, a folder that is not one) is no add-on file, and
// a link to a file is one, as a look at each name would have it.
TEST(CatalogueTest, AddOnFilesAreThoseTheFolderListsAsFiles) {
  struct Case {
    const char* name;
    // Creates the folder's content in the row's temporary folder and returns the path to load
    // against, which in two rows is not a folder at all.
    std::function<std::filesystem::path(const TempDir&)> addons;  // the add-ons folder to check against
    bool found;
  };
  const Case cases[] = {
      {"a file", [](const TempDir& t) { t.WriteFile("a/1_A.zip", "a"); return t / "a"; }, true},
      {"a link to a file",
       [](const TempDir& t) {
         // The target lies outside the add-ons folder, so what counts is what the link leads to
         // and not where the file is kept.
         t.WriteFile("elsewhere/real.zip", "a");
         std::filesystem::create_directories(t / "b");
         std::filesystem::create_symlink(t / "elsewhere" / "real.zip", t / "b" / "1_A.zip");
         return t / "b";
       },
       true},
      {"a folder of that name", [](const TempDir& t) { t.WriteFile("c/1_A.zip/inside", "a"); return t / "c"; }, false},
      {"a link that leads nowhere",
       [](const TempDir& t) {
         std::filesystem::create_directories(t / "d");
         // Creating a link does not need its target to exist, so the name is listed although there
         // is no file behind it.
         std::filesystem::create_symlink(t / "gone.zip", t / "d" / "1_A.zip");
         return t / "d";
       },
       false},
      {"another name only", [](const TempDir& t) { t.WriteFile("e/2_B.zip", "b"); return t / "e"; }, false},
      {"a folder that is a file", [](const TempDir& t) { return t.WriteFile("f", "not a folder"); }, false},
      {"no folder", [](const TempDir& t) { return t / "absent"; }, false},
  };
  for (const Case& c : cases) {
    // A new folder for each row, so that files and links made for one cannot be found by another.
    TempDir temp;
    std::filesystem::path addons = c.addons(temp);
    std::filesystem::path file = temp.WriteFile("catalogue.json", R"([{"fileName": "1_A.zip"}])");
    try {
      // Either way out of the load is checked against the row: returning is right if the file
      // should be found, and throwing is right if it should not.
      EXPECT_EQ(ModDescriptionsSO::LoadFile(file, addons)->Count(), 1) << c.name;
      EXPECT_TRUE(c.found) << c.name << " was taken for an add-on file";
    } catch (const CatalogueError& error) {
      EXPECT_FALSE(c.found) << c.name << ": " << error.what();
      // The error also names the folder that was searched, even when that folder is absent or is a
      // file.
      EXPECT_NE(std::string(error.what()).find("entry 0, field \"fileName\": no such add-on file in " + addons.string()),
                std::string::npos)
          << error.what();
    }
  }
}

TEST(CatalogueTest, ALargeCatalogueKeepsEveryEntry) {
  TempDir temp;
  std::string text = "[";
  for (int id = 0; id < 20000; ++id) {
    const std::string n = std::to_string(id);
    // Entry 1 becomes {"fileName": "1_Mod.zip", "titleKey": "t1", "galleryPictures": ["g1.png",
    // "h.png"]} with a comma before it. Entry 0 has no comma, and like each third entry it has an
    // empty gallery, so galleries of different lengths lie side by side.
    text += std::string(id ? "," : "") + R"({"fileName": ")" + n + R"(_Mod.zip", "titleKey": "t)" + n +
            R"(", "galleryPictures": [)" + (id % 3 ? R"("g)" + n + R"(.png", "h.png")" : "") + "]}";
  }
  std::filesystem::path file = temp.WriteFile("catalogue.json", text + "]");
  auto catalogue = ModDescriptionsSO::LoadFile(file);
  ASSERT_EQ(catalogue->Count(), 20000);
  // Samples from the start, the middle and the end. 0 and 9999 are multiples of three and have no
  // pictures; the others have two. A picture list that slipped by one entry would show in its
  // first name.
  for (int id : {0, 1, 2, 9999, 19999}) {
    const app::ModEntry mod = catalogue->GetByID(id);
    EXPECT_EQ(mod.fileName, std::to_string(id) + "_Mod.zip");
    EXPECT_EQ(mod.titleKey, "t" + std::to_string(id));
    // No entry has this field, so it must read as empty.
    EXPECT_EQ(mod.descriptionKey, "");
    ASSERT_EQ(mod.galleryPictures.size(), id % 3 ? 2u : 0u) << id;
    if (id % 3) {
      EXPECT_EQ(mod.galleryPictures[0], "g" + std::to_string(id) + ".png");
    }
  }
}

// Holds no state; it gives the table of broken files below a test name of its own.
class HostileCatalogueTest : public testing::TestWithParam<testsupport::HostileCase> {};

TEST_P(HostileCatalogueTest, IsRefusedNamingTheFile) {
  TempDir temp;
  // The size limit is passed on so that the file can be made to fit the limit the loader works
  // with.
  testsupport::MakeHostile(GetParam().kind, temp / "catalogue.json", engine::CatalogueFileLimit);
  try {
    ModDescriptionsSO::LoadFile(temp / "catalogue.json");
    FAIL() << "accepted";
  } catch (const CatalogueError& error) {
    // The message must begin with the path and go straight on to the reason, so text before either
    // of them fails the test.
    EXPECT_TRUE(std::string(error.what()).starts_with((temp / "catalogue.json").string() + ": " + GetParam().reason))
        << error.what();
  }
}

// The case name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, HostileCatalogueTest,
                         testing::ValuesIn(testsupport::HostileCases(engine::CatalogueFileLimit, engine::DataDepthLimit)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueTest, VersionKeysAreCheckedInTheDefaultLocale) {
  engine::Localization locales;
  engine::Locale& english = locales.AddLocale("en", "English");
  // The keys are looked for in this locale, so it has to be set before the check.
  locales.SetDefaultLocale(&english);
  locales.SetEntry("en", "Translations", "versions_1", "1.20");
  locales.SetEntry("en", "Translations", "versions_3", "1.21");
  // Four entries call for versions_1 to versions_4, of which the second and the fourth are still
  // missing.
  ModDescriptionsSO catalogue({Entry("1_A.zip"), Entry("2_B.zip"), Entry("3_C.zip"), Entry("4_D.zip")});
  try {
    catalogue.CheckVersionKeys(locales);
    ADD_FAILURE() << "missing keys accepted";
  } catch (const CatalogueError& error) {
    // All missing keys are listed in one message, in order, and not just the first one found.
    EXPECT_NE(std::string(error.what()).find("versions_2, versions_4"), std::string::npos) << error.what();
  }
  // Filling exactly the two gaps must be enough for the same catalogue to pass.
  locales.SetEntry("en", "Translations", "versions_2", "1.19");
  locales.SetEntry("en", "Translations", "versions_4", "1.18");
  EXPECT_NO_THROW(catalogue.CheckVersionKeys(locales));
}

}  // namespace
