/*
 * Checks ModLooks in two stages: construction rejects a mod whose picture file is missing, while a
 * file that exists but cannot be decoded fails only when Of is called for that mod. Pictures fills
 * a temporary images folder and points a sprite library at it, and Catalogue supplies two mods
 * that differ between tests only in the second one's icon. Failures are matched on their text, so
 * the wording and the zero-based mod number are part of what is tested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/SpriteLibrary.h"
#include "services/catalogue/ModDescriptionsSO.h"
#include "services/catalogue/ModLooks.h"
#include "support/TempDir.h"

namespace {

// The start of a PNG file: what the sprite library reads of it.
std::string PngHeader(unsigned width, unsigned height) {
  // The length is given because the literal holds zero bytes; without it the string would end
  // after the first eight.
  std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (unsigned value : {width, height}) {
    // Highest byte first, as PNG stores its numbers: a width of 40 becomes 00 00 00 28.
    for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((value >> shift) & 0xFF);
  }
  return header;
}

std::shared_ptr<app::ModDescriptionsSO> Catalogue(const std::string& secondIcon) {
  app::ModDescription first{"1_A.zip", "a_title", "a_text", "icon.png", "list.png", {"g1.png", "g2.png"}};
  app::ModDescription second{"2_B.zip", "b_title", "b_text", secondIcon, "list.png", {"g1.png"}};
  return std::make_shared<app::ModDescriptionsSO>(std::vector{first, second});
}

struct Pictures {
  Pictures() {
    for (const char* name : {"icon.png", "list.png", "g1.png"}) temp.WriteFile(std::string("images/") + name, PngHeader(40, 30));
    temp.WriteFile("images/g2.png", PngHeader(64, 48));
    // Present on disk but without a PNG signature, so it gets past the constructor and fails in
    // Of.
    temp.WriteFile("images/broken.png", "not a picture");
    sprites = std::make_shared<engine::SpriteLibrary>(temp.Path());
  }
  testsupport::TempDir temp;
  std::shared_ptr<engine::SpriteLibrary> sprites;
};

TEST(ModLooks, AMissingPictureStopsTheLoadNamingTheMod) {
  Pictures pictures;
  try {
    app::ModLooks looks(Catalogue("missing.png"), pictures.sprites);
    FAIL() << "a missing picture was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("Mod 1 (2_B.zip): picture missing.png: picture not found: "), std::string::npos)
        << error.what();
  }
  EXPECT_THROW(app::ModLooks(Catalogue(""), pictures.sprites), std::runtime_error);
}

TEST(ModLooks, AModsLookIsMadeWhenItIsAskedFor) {
  Pictures pictures;
  app::ModLooks looks(Catalogue("broken.png"), pictures.sprites);
  ASSERT_EQ(looks.Count(), 2);
  app::ModLook first = looks.Of(0);
  EXPECT_EQ(first.titleKey, "a_title");
  EXPECT_EQ(first.descriptionKey, "a_text");
  ASSERT_TRUE(first.iconPicture && first.listPicture);
  EXPECT_EQ(first.iconPicture->name, "icon.png");
  ASSERT_EQ(first.gallery.size(), 2u);
  // Only g2.png is 64 wide, the others are 40, so this also proves the gallery keeps its order.
  EXPECT_EQ(first.gallery[1]->rect.width, 64);
  // The same picture is the same sprite for every mod that shows it.
  EXPECT_EQ(looks.Of(0).listPicture, first.listPicture);
  // A picture that is there but cannot be read fails when it is shown, naming the mod.
  try {
    looks.Of(1);
    FAIL() << "a broken picture was shown";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("Mod 1 (2_B.zip): picture broken.png: not a PNG picture"), std::string::npos)
        << error.what();
  }
  EXPECT_THROW(looks.Of(2), std::out_of_range);
  EXPECT_THROW(looks.Of(-1), std::out_of_range);
}

}  // namespace
