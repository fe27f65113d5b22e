// The pictures in docs/ are what the flow docs/screenshots.yaml draws today: drawn afresh with this
// build (docs/make-screenshots, as the build target docs_screenshots does) and compared with the
// committed ones. After a change of what those screens show, run the target and commit docs/.
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HostTestSupport.h"

namespace {

// Pixels that differ more than a rounding step in some channel; builds with other optimisations
// may round a blend differently, never draw something else.
struct Difference {
  int pixels = 0;
  int firstX = -1, firstY = -1;
};

Difference Compare(SDL_Surface* a, SDL_Surface* b) {
  Difference difference;
  for (int y = 0; y < a->h; ++y) {
    const auto* rowA = static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch;
    const auto* rowB = static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch;
    for (int x = 0; x < a->w; ++x) {
      for (int channel = 0; channel < 4; ++channel) {
        if (std::abs(rowA[x * 4 + channel] - rowB[x * 4 + channel]) > 2) {
          if (difference.pixels++ == 0) difference.firstX = x, difference.firstY = y;
          break;
        }
      }
    }
  }
  return difference;
}

SDL_Surface* LoadRgba(const std::filesystem::path& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return nullptr;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  return converted;
}

TEST(DocsTest, ThePicturesInDocsAreWhatTheFlowDraws) {
  testsupport::TempDir temp;
  const std::filesystem::path docs = std::filesystem::path(MODBAY_SOURCE_DIR) / "docs";
  hosttest::ProcessResult result =
      hosttest::RunProcess({(docs / "make-screenshots").string(), hosttest::RealApp(), (temp / "drawn").string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  for (const char* name : {"mod-list.png", "description.png", "install.png"}) {
    SCOPED_TRACE(name);
    SDL_Surface* committed = LoadRgba(docs / name);
    SDL_Surface* drawn = LoadRgba(temp / "drawn" / name);
    ASSERT_NE(committed, nullptr) << IMG_GetError();
    ASSERT_NE(drawn, nullptr) << IMG_GetError();
    ASSERT_EQ(std::make_pair(committed->w, committed->h), std::make_pair(drawn->w, drawn->h));
    Difference difference = Compare(committed, drawn);
    EXPECT_EQ(difference.pixels, 0) << "docs/" << name << " differs from what the flow draws, first at (" << difference.firstX
                                    << ", " << difference.firstY
                                    << "); draw it again: cmake --build build --target docs_screenshots";
    SDL_FreeSurface(committed);
    SDL_FreeSurface(drawn);
  }
}

}  // namespace
