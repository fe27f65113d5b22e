// The pictures in docs/ are what the flow docs/screenshots.yaml draws today: drawn afresh with this
// build (docs/make-screenshots, as the build target docs_screenshots does) and compared with the
// committed ones. After a change of what those screens show, run the target and commit docs/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HostTestSupport.h"
#include "host/Picture.h"

namespace {

// Pixels that differ more than a rounding step in some channel; builds with other optimisations
// may round a blend differently, never draw something else.
struct Difference {
  int pixels = 0;
  int firstX = -1, firstY = -1;
};

Difference Compare(const host::Picture& a, const host::Picture& b) {
  Difference difference;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      std::uint32_t pa = a.pixels[static_cast<std::size_t>(y * a.width + x)], pb = b.pixels[static_cast<std::size_t>(y * b.width + x)];
      for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((pa >> shift) & 0xFF) - static_cast<int>((pb >> shift) & 0xFF)) > 2) {
          if (difference.pixels++ == 0) difference.firstX = x, difference.firstY = y;
          break;
        }
      }
    }
  }
  return difference;
}

TEST(DocsTest, ThePicturesInDocsAreWhatTheFlowDraws) {
  testsupport::TempDir temp;
  const std::filesystem::path docs = std::filesystem::path(MODBAY_SOURCE_DIR) / "docs";
  hosttest::ProcessResult result =
      hosttest::RunProcess({(docs / "make-screenshots").string(), hosttest::RealApp(), (temp / "drawn").string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  for (const char* name : {"mod-list.png", "description.png", "install.png"}) {
    SCOPED_TRACE(name);
    host::Picture committed = host::Picture::LoadPng(docs / name);
    host::Picture drawn = host::Picture::LoadPng(temp / "drawn" / name);
    ASSERT_EQ(std::make_pair(committed.width, committed.height), std::make_pair(drawn.width, drawn.height));
    Difference difference = Compare(committed, drawn);
    EXPECT_EQ(difference.pixels, 0) << "docs/" << name << " differs from what the flow draws, first at (" << difference.firstX
                                    << ", " << difference.firstY
                                    << "); draw it again: cmake --build build --target docs_screenshots";
  }
}

}  // namespace
