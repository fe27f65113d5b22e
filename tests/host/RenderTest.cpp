// The headless renderer draws what the UI tree holds: colours where elements are, text inside
// labels, nothing outside a clipped viewport, nine-slice corners that keep their size, tints, and
// the same picture in the PNG it writes. Each case runs at window sizes of the reference shape and
// of another shape, so the canvas scaling takes part.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "HostTestSupport.h"
#include "host/Picture.h"

namespace {

using hosttest::HeadlessRun;
using hosttest::ScreenRectOf;

MATCHER_P3(IsColor, r, g, b, "") {
  auto near = [](float v, int expected) { return std::abs(v * 255.0f - static_cast<float>(expected)) <= 3.0f; };
  *result_listener << "is (" << arg.r * 255 << ", " << arg.g * 255 << ", " << arg.b * 255 << ")";
  return near(arg.r, r) && near(arg.g, g) && near(arg.b, b);
}

int Px(float v) { return static_cast<int>(std::floor(v)); }

class RenderTest : public testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    run = std::make_unique<HeadlessRun>(hosttest::Fixture("layout/render.json"), GetParam().first, GetParam().second);
    hosttest::WriteNineSlicePicture(run->temp / "assets" / "images" / "nine.png");
    application = run->Launch();
    application->Frame();
    application->Frame();
    picture = run->host.Capture();
  }

  engine::Color At(float x, float y) const { return picture.At(Px(x), Px(y)); }
  // Window pixels per reference pixel: the whole 1080 x 1920 reference area stays visible.
  float Scale() const {
    return std::min(static_cast<float>(GetParam().first) / 1080.0f, static_cast<float>(GetParam().second) / 1920.0f);
  }

  std::unique_ptr<HeadlessRun> run;
  std::unique_ptr<app::Application> application;
  host::Picture picture;
};

TEST_P(RenderTest, FillsTheScreenWithTheCanvasScaled) {
  EXPECT_EQ(picture.width, GetParam().first);
  EXPECT_EQ(picture.height, GetParam().second);
  engine::Rect button = ScreenRectOf(*application, "Canvas/RedButton");
  EXPECT_NEAR(button.width, 400.0f * Scale(), 1.0f);
  EXPECT_THAT(At(button.Center().x, button.Center().y), IsColor(255, 0, 0));
  EXPECT_THAT(At(button.x - 3, button.Center().y), IsColor(0x20, 0x20, 0x20));
}

TEST_P(RenderTest, DrawsTextInsideTheLabelOnly) {
  engine::Rect panel = ScreenRectOf(*application, "Canvas/Panel");
  engine::Rect title = ScreenRectOf(*application, "Canvas/Panel/Title");
  int inked = 0, strayInk = 0;
  for (int y = Px(panel.y) + 1; y < Px(panel.yMax()) - 1; ++y) {
    for (int x = Px(panel.x) + 1; x < Px(panel.xMax()) - 1; ++x) {
      bool dark = picture.At(x, y).r < 0.5f;
      bool insideTitle = x >= Px(title.x) && x <= Px(title.xMax()) && y >= Px(title.y) && y <= Px(title.yMax());
      if (dark && insideTitle) ++inked;
      if (dark && !insideTitle) ++strayInk;
    }
  }
  EXPECT_GT(inked, 100);
  EXPECT_EQ(strayInk, 0);
}

TEST_P(RenderTest, ClipsScrollContentToItsViewport) {
  engine::Rect viewport = ScreenRectOf(*application, "Canvas/Scroll/Viewport");
  engine::Rect content = ScreenRectOf(*application, "Canvas/Scroll/Viewport/Content");
  ASSERT_GT(content.yMax(), viewport.yMax() + 20);  // the content reaches well below the viewport
  EXPECT_THAT(At(viewport.Center().x, viewport.Center().y), IsColor(0, 255, 0));
  int greenOutside = 0;
  for (int y = Px(viewport.yMax()) + 1; y < Px(content.yMax()); ++y) {
    for (int x = Px(viewport.x); x < Px(viewport.xMax()); ++x) {
      if (picture.At(x, y).g > 0.5f) ++greenOutside;
    }
  }
  EXPECT_EQ(greenOutside, 0);
}

TEST_P(RenderTest, NineSliceKeepsItsBordersAndTintMultiplies) {
  engine::Rect nine = ScreenRectOf(*application, "Canvas/Nine");
  float border = 10 * Scale();
  EXPECT_THAT(At(nine.x + border / 2, nine.y + border / 2), IsColor(255, 0, 0));
  // Stretched, the 30-pixel picture's border would cover a third of the width; sliced it stays thin.
  EXPECT_THAT(At(nine.x + border * 2, nine.Center().y), IsColor(0, 0, 255));
  EXPECT_THAT(At(nine.Center().x, nine.Center().y), IsColor(0, 0, 255));

  engine::Rect tinted = ScreenRectOf(*application, "Canvas/Tinted");
  EXPECT_THAT(At(tinted.x + 2, tinted.y + 2), IsColor(128, 0, 0));
  EXPECT_THAT(At(tinted.Center().x, tinted.Center().y), IsColor(0, 0, 255));
}

TEST_P(RenderTest, ScreenshotFileHoldsTheSamePicture) {
  std::filesystem::path file = run->temp / "shot.png";
  ASSERT_TRUE(run->host.SaveScreenshot(file));
  host::Picture loaded = host::Picture::LoadPng(file);
  EXPECT_EQ(loaded.width, picture.width);
  EXPECT_EQ(loaded.height, picture.height);
  int differing = 0;
  for (int y = 0; y < loaded.height; y += 7) {
    for (int x = 0; x < loaded.width; x += 7) {
      engine::Color p = loaded.At(x, y), c = picture.At(x, y);
      if (std::abs(p.r - c.r) * 255 > 1 || std::abs(p.g - c.g) * 255 > 1 || std::abs(p.b - c.b) * 255 > 1) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  // Written through a temporary file: nothing else is left beside it.
  EXPECT_EQ(testsupport::FolderEntries(run->temp.Path()), (std::vector<std::string>{"assets", "data", "shot.png"}));
}

// At sizes where the canvas scale puts edges between pixels, the parts of a nine-sliced picture and
// tiles that adjoin in the layout still meet: no pixel between them shows the background.
class SeamTest : public RenderTest {
 protected:
  bool Background(int x, int y) const {
    engine::Color c = picture.At(x, y);
    return std::abs(c.r * 255 - 0x20) <= 8 && std::abs(c.g * 255 - 0x20) <= 8 && std::abs(c.b * 255 - 0x20) <= 8;
  }
  // Pixels of `area` (window pixels, snapped as drawn, one pixel in from each edge) showing the background.
  int Gaps(const engine::Rect& area) const {
    int x0 = static_cast<int>(std::lround(area.x)) + 1, x1 = static_cast<int>(std::lround(area.xMax())) - 1;
    int y0 = static_cast<int>(std::lround(area.y)) + 1, y1 = static_cast<int>(std::lround(area.yMax())) - 1;
    int gaps = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) gaps += Background(x, y) ? 1 : 0;
    }
    return gaps;
  }
};

TEST_P(SeamTest, AdjoiningPartsMeetWithoutGaps) {
  EXPECT_EQ(Gaps(ScreenRectOf(*application, "Canvas/Nine")), 0) << "between the slices of a nine-sliced picture";
  EXPECT_EQ(Gaps(ScreenRectOf(*application, "Canvas/Tiles")), 0) << "between tiles";
  // The tiles fill their row exactly: the background starts right at its ends.
  engine::Rect row = ScreenRectOf(*application, "Canvas/Tiles");
  int y = static_cast<int>(row.Center().y);
  EXPECT_TRUE(Background(static_cast<int>(std::lround(row.x)) - 1, y));
  EXPECT_FALSE(Background(static_cast<int>(std::lround(row.x)), y));
  EXPECT_FALSE(Background(static_cast<int>(std::lround(row.xMax())) - 1, y));
  EXPECT_TRUE(Background(static_cast<int>(std::lround(row.xMax())), y));
}

INSTANTIATE_TEST_SUITE_P(OddWindowSizes, SeamTest,
                         testing::Values(std::make_pair(800, 1000), std::make_pair(540, 700), std::make_pair(1200, 700)),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

INSTANTIATE_TEST_SUITE_P(WindowSizes, RenderTest,
                         testing::Values(std::make_pair(540, 960), std::make_pair(720, 1280), std::make_pair(600, 800)),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
