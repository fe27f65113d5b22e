// PNG reading and writing (libpng): every colour type and depth decodes to the 0xAARRGGBB pixels
// the renderer draws (grey and palette become RGB, tRNS becomes alpha, 16-bit channels keep their
// high byte, interlacing changes nothing), a written picture reads back exactly, and bad data is
// refused with a reason.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/Picture.h"
#include "support/TempDir.h"

namespace {

// A PNG of 2 x 2 pixels from its raw rows (samples as the format stores them).
struct PngSource {
  int type;
  // Bits per sample, not per pixel: RGB at depth 16 takes six bytes a pixel, so a row of two needs
  // twelve.
  int depth;
  // Exactly two rows, each long enough for two pixels, since libpng reads as many bytes as type
  // and depth imply and can't see the vector's size. Samples below 8 bits are packed from the high
  // bit down; 16-bit samples put the high byte first.
  std::vector<std::vector<png_byte>> rows;
  std::vector<png_color> palette = {};
  // One alpha per palette entry from the first on. It may be shorter than the palette; the entries
  // left over are opaque.
  std::vector<png_byte> paletteAlpha = {};
  bool keyColour = false;  // tRNS naming one grey value or RGB colour: 0x0102 / (1, 2, 3)
  bool interlaced = false;
};

// Runs libpng's writer into a string, so a case needs no file. Palette, transparency and header
// must all be set before png_write_info, which writes them ahead of the pixels.
std::string Encode(const PngSource& source) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, 2, 2, source.depth, source.type, source.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!source.palette.empty()) png_set_PLTE(png, info, source.palette.data(), static_cast<int>(source.palette.size()));
  if (!source.paletteAlpha.empty()) {
    png_set_tRNS(png, info, source.paletteAlpha.data(), static_cast<int>(source.paletteAlpha.size()), nullptr);
  }
  if (source.keyColour) {
    // One key serves both kinds of picture: libpng takes gray for a grey image and the three
    // colours for an RGB one.
    png_color_16 key{};
    key.gray = 0x0102;
    key.red = 1, key.green = 2, key.blue = 3;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  // Seven passes for Adam7, otherwise one. Each pass is given the same full rows and libpng picks
  // out its pixels: at 2 x 2 the top-left goes in pass 1, the top-right in pass 6 and the bottom
  // row in pass 7.
  int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (auto row : source.rows) png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

struct DecodeCase {
  const char* name;
  PngSource source;
  std::vector<std::uint32_t> pixels;  // top-left, top-right, bottom-left, bottom-right
};

// Expected pixels are worked out by hand. Grey 4 bits: 0x5F holds samples 5 and F, which widen to
// 0x55 and 0xFF. Palette 2 bits: 0x10 is 00 01, entries 0 and 1, and 0x80 is 10 00, entries 2 and
// 0; with alphas {0, 128} entry 2 stays opaque. A pixel made transparent keeps its colour, as in
// 0x00010203.
std::vector<DecodeCase> DecodeCases() {
  const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  return {
      {"grey 1 bit", {PNG_COLOR_TYPE_GRAY, 1, {{0x80}, {0x40}}}, {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF}},
      {"grey 4 bits", {PNG_COLOR_TYPE_GRAY, 4, {{0x5F}, {0x0A}}}, {0xFF555555, 0xFFFFFFFF, 0xFF000000, 0xFFAAAAAA}},
      {"grey 8 bits", {PNG_COLOR_TYPE_GRAY, 8, {{0x10, 0x20}, {0x30, 0x40}}}, {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040}},
      {"grey 16 bits", {PNG_COLOR_TYPE_GRAY, 16, {{0xAB, 0xCD, 0x01, 0x02}, {0, 0, 0xFF, 0xFF}}},
       {0xFFABABAB, 0xFF010101, 0xFF000000, 0xFFFFFFFF}},
      {"grey 16 bits with a key", {PNG_COLOR_TYPE_GRAY, 16, {{0xAB, 0xCD, 0x01, 0x02}, {0, 0, 0xFF, 0xFF}}, {}, {}, true},
       {0xFFABABAB, 0x00010101, 0xFF000000, 0xFFFFFFFF}},
      {"grey and alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{0x10, 0x80, 0x20, 0x00}, {0x30, 0xFF, 0x40, 0x01}}},
       {0x80101010, 0x00202020, 0xFF303030, 0x01404040}},
      {"rgb 8 bits", {PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}},
       {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C}},
      {"rgb with a key colour", {PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 1, 2, 3}}, {}, {}, true},
       {0x00010203, 0xFF040506, 0xFF070809, 0x00010203}},
      {"rgb 16 bits", {PNG_COLOR_TYPE_RGB, 16, {{1, 9, 2, 9, 3, 9, 4, 9, 5, 9, 6, 9}, {7, 0, 8, 0, 9, 0, 10, 0, 11, 0, 12, 0}}},
       {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C}},
      {"rgba 8 bits", {PNG_COLOR_TYPE_RGB_ALPHA, 8, {{1, 2, 3, 0, 4, 5, 6, 128}, {7, 8, 9, 255, 10, 11, 12, 1}}},
       {0x00010203, 0x80040506, 0xFF070809, 0x010A0B0C}},
      {"palette", {PNG_COLOR_TYPE_PALETTE, 8, {{0, 1}, {2, 0}}, palette}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000}},
      {"palette 2 bits with alpha", {PNG_COLOR_TYPE_PALETTE, 2, {{0x10}, {0x80}}, palette, {0, 128}},
       {0x00FF0000, 0x8000FF00, 0xFF0000FF, 0x00FF0000}},
  };
}

TEST(PngTest, EveryColourTypeDecodesToTheRenderersPixels) {
  // Taken by value because the inner loop changes the interlaced flag.
  for (DecodeCase c : DecodeCases()) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced" : ""));
      c.source.interlaced = interlaced;
      host::Picture picture = host::Picture::DecodePng(Encode(c.source));
      ASSERT_EQ(picture.width, 2);
      ASSERT_EQ(picture.height, 2);
      EXPECT_EQ(picture.pixels, c.pixels);
    }
  }
}

TEST(PngTest, AWrittenPictureReadsBackExactlyThroughATemporaryFile) {
  testsupport::TempDir temp;
  // Unequal sides, so that swapped width and height or a wrong row length would show.
  host::Picture picture = host::Picture::Blank(37, 23);
  std::uint32_t value = 12345;
  // The unsigned product wraps modulo 2^32, which gives the same scattered values on each run.
  for (std::uint32_t& pixel : picture.pixels) pixel = value = value * 1103515245u + 12345u;  // alpha 0 with colour too
  picture.SavePng(temp / "shot.png");
  // The finished file must be the only entry: a temporary one left behind would fail here.
  EXPECT_EQ(testsupport::FolderEntries(temp.Path()), std::vector<std::string>{"shot.png"});
  host::Picture read = host::Picture::LoadPng(temp / "shot.png");
  EXPECT_EQ(read.width, 37);
  EXPECT_EQ(read.height, 23);
  EXPECT_TRUE(read.pixels == picture.pixels);

  // A folder that is not there: an error naming the file, nothing written.
  try {
    picture.SavePng(temp / "missing" / "shot.png");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find((temp / "missing" / "shot.png").string()), std::string::npos) << error.what();
  }
  // The earlier picture is still the only entry, so the failed save did not create the absent
  // folder either.
  EXPECT_EQ(testsupport::FolderEntries(temp.Path()), std::vector<std::string>{"shot.png"});
}

TEST(PngTest, BadDataIsRefusedWithAReason) {
  const std::string good = Encode({PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}});
  std::string corrupt = good;
  corrupt[corrupt.size() / 2] ^= 0x55;  // inside the pixel data: its checksum no longer holds
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t maxSide;
    // A part of the expected message; an empty one matches whatever is said.
    const char* reason;
  };
  // Cutting 20 bytes removes the 12-byte end chunk, the pixel chunk's 4-byte checksum and the last
  // 4 bytes of its data. The last case is a sound 2 x 2 picture, refused only because its limit is
  // 1.
  const Case cases[] = {
      {"not a PNG", "GIF89a and more words", host::Picture::MaxPngSide, "not a PNG"},
      {"empty", "", host::Picture::MaxPngSide, "not a PNG"},
      {"cut short", good.substr(0, good.size() - 20), host::Picture::MaxPngSide, "ends before"},
      {"corrupt", corrupt, host::Picture::MaxPngSide, ""},
      {"wider than allowed", good, 1, "limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      host::Picture::DecodePng(c.bytes, c.maxSide);
      ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& error) {
      // Needed for the corrupt case, whose empty reason would also be found in an empty message.
      EXPECT_NE(std::string(error.what()), "");
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
  testsupport::TempDir temp;
  EXPECT_THROW(host::Picture::LoadPng(temp / "none.png"), std::runtime_error);
}

}  // namespace
