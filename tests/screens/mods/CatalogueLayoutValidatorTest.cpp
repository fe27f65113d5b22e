/*
 * Feeds small generated layouts to a loader that carries the catalogue validator, and checks that
 * a layout keeping the rules passes and that a broken one is refused with the expected file,
 * object, field and message. Parts describes a layout by its mod ids, picture counts and screen
 * list; its defaults keep the rules, so a case changes only what it is about. Layout turns Parts
 * into JSON, which the fixture writes to a temporary folder for the loader to read. The last test
 * looks at the rows CatalogueLayoutData makes from a catalogue, the same kind of rows the loader
 * gets as "mods".
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "engine/Localization.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UiComponents.h"
#include "framework/FrameworkComponents.h"
#include "screens/mods/CatalogueLayoutValidator.h"
#include "screens/mods/ModsComponents.h"
#include "services/catalogue/ModDescriptionsSO.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

// The defaults in Parts and the expected messages ("0 to 2", "has 3 mods") are written for this
// number and have to change with it.
constexpr int ModCount = 3;

// The parts of a layout that the catalogue rules look at, made from real component types.
struct Parts {
  // The mod id of each list item, by position. Objects are named by position, not by id: {0, 2}
  // gives Item_0 for mod 0 and Item_1 for mod 2.
  std::vector<int> itemIds{0, 1, 2};
  std::vector<int> screenIds{0, 1, 2};
  // Layout reads one entry for each position in screenIds, so this must be at least as long.
  std::vector<int> galleryPictures{2, 1, 3};  // per screen
  // The window manager's list, as indexes into the screens; empty: a value list over "mods".
  std::optional<std::vector<int>> listed;
};

json Layout(const Parts& parts) {
  json canvas = {{"name", "Canvas"}, {"components", json::array({{{"type", "Canvas"}}})}, {"children", json::array()}};
  for (std::size_t i = 0; i < parts.itemIds.size(); ++i) {
    canvas["children"].push_back({{"name", "Item_" + std::to_string(i)},
                                  {"components", json::array({{{"type", "ModSelectScrollViewItem"}, {"modId", parts.itemIds[i]}}})}});
  }
  for (std::size_t i = 0; i < parts.screenIds.size(); ++i) {
    json pictures = json::array();
    // A count of 0 leaves Content in place but without children, which is the gallery that has no
    // pictures.
    for (int k = 0; k < parts.galleryPictures[i]; ++k) pictures.push_back({{"name", "Picture_" + std::to_string(k)}});
    // The ScrollRect finds its content by a path relative to its own object, so the names Viewport
    // and Content below must match it.
    json gallery = {{"name", "Gallery"},
                    {"components", json::array({{{"type", "ScrollRect"}, {"content", "./Viewport/Content"}}})},
                    {"children", json::array({{{"name", "Viewport"},
                                               {"children", json::array({{{"name", "Content"}, {"children", pictures}}})}}})}};
    canvas["children"].push_back(
        {{"name", "Screen_" + std::to_string(i)},
         {"components", json::array({{{"type", "UIPage"}},
                                     {{"type", "AppDescriptionScreenController"}},
                                     {{"type", "AppDescriptionScreenView"}, {"modId", parts.screenIds[i]}, {"imagesScroll", "./Gallery"}}})},
         {"children", json::array({gallery})}});
  }
  // Needed by the locale rule: a missing versions text is reported on this object.
  canvas["children"].push_back({{"name", "Versions"}, {"components", json::array({{{"type", "VersionsPopupView"}}})}});

  // The loader expands this into one path per row of "mods": three rows give Canvas/Screen_0 to
  // Canvas/Screen_2. It therefore needs SetData("mods", ...) before the layout is validated.
  json list = {{"forEach", "mods"}, {"item", "Canvas/Screen_${index}"}};
  if (parts.listed) {
    list = json::array();
    // These are screen positions, not mod ids; the two agree only while screenIds is {0, 1, 2}.
    for (int screen : *parts.listed) list.push_back("Canvas/Screen_" + std::to_string(screen));
  }
  json core = {{"name", "Core"}, {"components", json::array({{{"type", "WindowsManagerView"}, {"appDescriptionScreens", list}}})}};
  return {{"objects", json::array({core, canvas})}};
}

class CatalogueLayoutValidatorTest : public ::testing::Test {
 protected:
  // The loader receives the registry while it is still empty; the component types are added in the
  // body, before any layout is validated.
  CatalogueLayoutValidatorTest() : loader(registry) {
    engine::RegisterUiComponents(registry);
    app::RegisterFrameworkComponents(registry);
    app::RegisterModsComponents(registry);
    loader.SetBaseFolder(folder.Path());
    for (int id = 0; id < ModCount; ++id) {
      app::ModDescription mod;
      // Ids count from 0 and file names from 1, so id 0 becomes "01_Mod.mcpack".
      mod.fileName = "0" + std::to_string(id + 1) + "_Mod.mcpack";
      mods.push_back(mod);
    }
    catalogue = app::ModDescriptionsSO(mods);
    // Layout uses only the number of these rows and none of their fields, so a zero size for any
    // picture will do.
    loader.SetData("mods", app::CatalogueLayoutData(catalogue, [](const std::string&) { return engine::Vec2{}; }));
    for (const char* code : {"en", "es"}) {
      locales.AddLocale(code, code);
      // Each locale gets a text for each mod, since the validator refuses a locale that lacks one.
      for (int id = 0; id < ModCount; ++id) {
        locales.SetEntry(code, engine::Localization::DefaultTable, app::ModDescriptionsSO::VersionsKey(id), "1.20 - 1.21");
      }
    }
    app::AddCatalogueValidator(loader, catalogue, locales);
  }

  // Overwrites the same file each time, so one test can validate many layouts in turn. The name is
  // also what the tests expect from the error's File().
  void Validate(const Parts& parts) {
    folder.WriteFile("main.json", Layout(parts).dump(2));
    loader.Validate("main.json");
  }

  testsupport::TempDir folder;
  // Declared before loader, whose constructor takes it.
  engine::ComponentRegistry registry;
  engine::LayoutLoader loader;
  std::vector<app::ModDescription> mods;
  app::ModDescriptionsSO catalogue;
  engine::Localization locales;
};

TEST_F(CatalogueLayoutValidatorTest, AcceptsALayoutThatKeepsTheCatalogueRules) {
  EXPECT_NO_THROW(Validate(Parts{}));
  // The same with the window manager's list written out.
  Parts listed;
  listed.listed = std::vector<int>{0, 1, 2};
  EXPECT_NO_THROW(Validate(listed));
}

TEST_F(CatalogueLayoutValidatorTest, RefusesLayoutsThatBreakThem) {
  struct Case {
    const char* name;
    Parts parts;
    const char* path;
    const char* field;
    const char* problem;  // a part of the message
  };
  std::vector<Case> cases;
  auto add = [&cases](const char* name, auto change, const char* path, const char* field, const char* problem) {
    // Each case starts from fresh defaults that pass, so the one change made to them is the only
    // cause of the refusal.
    Parts parts;
    change(parts);
    cases.push_back({name, parts, path, field, problem});
  };
  add("item outside the catalogue", [](Parts& p) { p.itemIds = {0, 1, 3}; }, "Canvas/Item_2", "ModSelectScrollViewItem.modId",
      "list item for mod id 3, which is not in the catalogue (the catalogue's mod ids are 0 to 2)");
  // Mod 0 has no item here either, yet the expected error is the unknown id: that rule is reported
  // before the one about missing items.
  add("negative item id", [](Parts& p) { p.itemIds = {-1, 1, 2}; }, "Canvas/Item_0", "ModSelectScrollViewItem.modId",
      "mod id -1, which is not in the catalogue");
  // Mod 2 is left without an item as well; the duplicate is expected first, on the later of the
  // two items.
  add("two items for one mod", [](Parts& p) { p.itemIds = {0, 1, 1}; }, "Canvas/Item_2", "ModSelectScrollViewItem.modId",
      "a second list item for mod id 1 (the first is 'Canvas/Item_1')");
  // The missing item has no object to blame, so the error is placed on the first item there is.
  add("a mod without an item", [](Parts& p) { p.itemIds = {0, 2}; }, "Canvas/Item_0", "ModSelectScrollViewItem.modId",
      "no list item for mod id 1 (the catalogue has 3 mods)");
  add("two screens for one mod", [](Parts& p) { p.screenIds = {0, 0, 2}; }, "Canvas/Screen_1", "AppDescriptionScreenView.modId",
      "a second description screen for mod id 0");
  // The screens themselves are right and only their order is wrong: entry 1 leads to Screen_2,
  // which carries mod 2.
  add("screens listed out of order", [](Parts& p) { p.listed = std::vector<int>{0, 2, 1}; }, "Core",
      "WindowsManagerView.appDescriptionScreens",
      "entry 1 is 'Canvas/Screen_2', the description screen of mod 2; entry i must be the description screen of mod i");
  add("a screen missing from the list", [](Parts& p) { p.listed = std::vector<int>{0, 1}; }, "Core",
      "WindowsManagerView.appDescriptionScreens", "lists 2 description screens, the catalogue has 3 mods");
  add("a gallery without pictures", [](Parts& p) { p.galleryPictures = {2, 0, 1}; }, "Canvas/Screen_1",
      "AppDescriptionScreenView.imagesScroll", "the gallery of mod 1 has no pictures");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Validate(c.parts);
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const engine::LayoutError& error) {
      EXPECT_EQ(error.File(), "main.json");
      EXPECT_EQ(error.ObjectPath(), c.path);
      EXPECT_EQ(error.FieldName(), c.field);
      // Looks for a part of the message, so its other wording can change freely.
      EXPECT_NE(error.Problem().find(c.problem), std::string::npos) << error.what();
    }
  }
}

TEST_F(CatalogueLayoutValidatorTest, RefusesALocaleWithoutTheVersionsTextOfAMod) {
  engine::Localization partial;
  partial.AddLocale("en", "English");
  partial.AddLocale("ru", "Русский");
  for (int id = 0; id < ModCount; ++id) partial.SetEntry("en", engine::Localization::DefaultTable, app::ModDescriptionsSO::VersionsKey(id), "x");
  // Id 1 has the key versions_2, so "ru" lacks the keys of ids 0 and 2, which are versions_1 and
  // versions_3.
  partial.SetEntry("ru", engine::Localization::DefaultTable, app::ModDescriptionsSO::VersionsKey(1), "x");
  // A loader of its own, because the fixture's already carries a validator with the complete
  // texts.
  engine::LayoutLoader strict(registry);
  strict.SetBaseFolder(folder.Path());
  strict.SetData("mods", app::CatalogueLayoutData(catalogue, [](const std::string&) { return engine::Vec2{}; }));
  app::AddCatalogueValidator(strict, catalogue, partial);
  folder.WriteFile("main.json", Layout(Parts{}).dump(2));
  try {
    strict.Validate("main.json");
    ADD_FAILURE() << "accepted";
  } catch (const engine::LayoutError& error) {
    EXPECT_EQ(error.ObjectPath(), "Canvas/Versions");
    EXPECT_EQ(error.FieldName(), "VersionsPopupView.versionsText");
    EXPECT_NE(error.Problem().find("locale \"ru\" lacks versions_1, versions_3"), std::string::npos) << error.what();
    // "en" has all three texts, so the message must not name it.
    EXPECT_EQ(error.Problem().find("\"en\""), std::string::npos) << error.what();
  }
}

TEST(CatalogueLayoutDataTest, GivesEachModItsIdKeysAndGalleryPictureSizes) {
  app::ModDescription first;
  first.fileName = "01_GlowTorches.mcaddon";
  first.titleKey = "mod_glow_torches_title";
  first.descriptionKey = "mod_glow_torches_description";
  first.iconPicture = "mod_GlowTorches_icon.png";
  first.listPicture = "mod_GlowTorches_list.png";
  first.galleryPictures = {"wide.png", "narrow.png"};
  app::ModDescription second;
  second.fileName = "02_FarmHelpers.mcaddon";
  second.galleryPictures = {"wide.png"};
  app::ModDescriptionsSO catalogue({first, second});
  const std::map<std::string, engine::Vec2> sizes = {{"wide.png", {900, 506}}, {"narrow.png", {601, 506}}};
  auto sizeOf = [&sizes](const std::string& picture) {
    auto found = sizes.find(picture);
    // Fails as a missing picture would, for the last part of the test, which checks how that
    // failure is passed on.
    if (found == sizes.end()) throw std::runtime_error("picture not found");
    return found->second;
  };

  json rows = app::CatalogueLayoutData(catalogue, sizeOf);
  ASSERT_EQ(rows.size(), 2u);
  // Compares the whole row, so a field too many fails just as a missing one does.
  EXPECT_EQ(rows[0], json::parse(R"({
    "id": 0, "fileName": "01_GlowTorches.mcaddon", "titleKey": "mod_glow_torches_title",
    "descriptionKey": "mod_glow_torches_description", "iconPicture": "mod_GlowTorches_icon.png",
    "listPicture": "mod_GlowTorches_list.png", "versionsKey": "versions_1",
    "gallery": [{"picture": "wide.png", "width": 900, "height": 506}, {"picture": "narrow.png", "width": 601, "height": 506}]
  })"));
  EXPECT_EQ(rows[1]["id"], 1);
  // The id counts from 0 and the versions key from 1.
  EXPECT_EQ(rows[1]["versionsKey"], "versions_2");

  app::ModDescription broken = second;
  // The first picture is found and the second is not, so the message has to name the right one of
  // the two.
  broken.galleryPictures = {"wide.png", "missing.png"};
  app::ModDescriptionsSO withMissing({first, broken});
  try {
    app::CatalogueLayoutData(withMissing, sizeOf);
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& error) {
    // The original text comes last; the mod's id, its file name and the picture are put in front
    // of it, so a failure in a long catalogue can be found.
    EXPECT_STREQ(error.what(), "Mod 1 (02_FarmHelpers.mcaddon): gallery picture missing.png: picture not found");
  }
}

}  // namespace
