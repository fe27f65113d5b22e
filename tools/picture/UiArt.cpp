/*
 * Draws the interface pictures and the application logo from code. Small functions build shapes as
 * signed distances on a 96-unit grid with y pointing down, and WhiteIcon fills such a shape in
 * white on a transparent canvas. The logo instead works on a 256-unit grid and layers a gradient
 * background, a textured isometric block and a badge, each painted over the last. UiPictures pairs
 * file names with drawing functions, while AppIcon draws the same logo at a requested size.
 */
#include "picture/UiArt.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "picture/PixelWorld.h"

namespace tools {

namespace {

constexpr Rgba white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba transparentWhite{1.0f, 1.0f, 1.0f, 0.0f};  // white under zero alpha: no dark fringes when filtered
constexpr int iconSize = 96;

Canvas WhiteIcon(const Shape& shape) {
  Canvas icon(iconSize, iconSize, transparentWhite);
  icon.FillShape(shape, white);
  return icon;
}

// Joins the shapes from left to right into one union. The list must hold at least one shape,
// because the first is read unconditionally.
Shape Chain(std::initializer_list<Shape> shapes) {
  Shape all = *shapes.begin();
  for (auto it = shapes.begin() + 1; it != shapes.end(); ++it) all = Union(all, *it);
  return all;
}

// Negative, and so inside, to the right of x0: with x0 = 57, a point at x = 60 gives -3.
Shape HalfPlaneRightOf(float x0) {
  return [x0](float x, float) { return x0 - x; };
}

Shape Speaker() {
  return Polygon({{14, 37}, {30, 37}, {50, 19}, {50, 77}, {30, 59}, {14, 59}});
}

// Two rings, covering radii 13 to 19 and 26 to 32, are cut to a wedge opening 45 degrees up and
// down to the right. The half plane trims what lies left of x = 57, which keeps the waves clear of
// the speaker's edge at x = 50.
Shape Waves() {
  const Shape wedge = Polygon({{46, 48}, {100, -6}, {100, 102}});
  return Intersect(Union(Stroke(Circle(48, 48, 16), 6), Stroke(Circle(48, 48, 29), 6)), Intersect(wedge, HalfPlaneRightOf(57)));
}

Shape Cross(float cx, float cy, float half, float radius) {
  return Union(Capsule(cx - half, cy - half, cx + half, cy + half, radius), Capsule(cx + half, cy - half, cx - half, cy + half, radius));
}

// The first tooth spans y 4 to 24 and the disc begins at y = 20, so they overlap and leave no gap.
// Seven copies turned in 45 degree steps complete the ring, and the hub hole is cut last so that
// it goes through the finished union.
Shape Gear() {
  Shape teeth = RoundedBox(48, 14, 8, 10, 2);
  for (int i = 1; i < 8; ++i) teeth = Union(teeth, Rotated(RoundedBox(48, 14, 8, 10, 2), 48, 48, static_cast<float>(i) * std::numbers::pi_v<float> / 4));
  return Subtract(Union(Circle(48, 48, 28), teeth), Circle(48, 48, 11));
}

Shape Book() {
  Shape pages = Union(Polygon({{10, 24}, {45, 31}, {45, 80}, {10, 73}}), Polygon({{51, 31}, {86, 24}, {86, 73}, {51, 80}}));
  // The text lines drop 3.8 over 19 units, the same slope of 0.2 as the page edges, which fall 7
  // over 35. The right page mirrors the left.
  for (float y : {41.0f, 51.0f, 61.0f}) {
    pages = Subtract(pages, Capsule(18, y, 37, y + 3.8f, 2.2f));
    pages = Subtract(pages, Capsule(59, y + 3.8f, 78, y, 2.2f));
  }
  return pages;
}

Shape Shield() {
  std::vector<Point> outline = {{48, 8}, {82, 19}};
  for (int i = 0; i <= 12; ++i) {  // the right flank curves down to the point, the left mirrors it
    const float t = static_cast<float>(i) / 12.0f;
    // A quadratic Bezier curve from (82, 19) to the tip (48, 90) with control point (80, 70).
    // Halfway, t = 0.5 gives (72.5, 62.25).
    outline.push_back({(1 - t) * (1 - t) * 82 + 2 * (1 - t) * t * 80 + t * t * 48, (1 - t) * (1 - t) * 19 + 2 * (1 - t) * t * 70 + t * t * 90});
  }
  // Walks the flank back up, reflecting x about 48, so (72.5, 62.25) becomes (23.5, 62.25). The
  // offset of 2 skips the two points placed before the curve, and starting at 11 leaves out the
  // tip, which lies on the axis.
  for (int i = 11; i >= 0; --i) outline.push_back({96 - outline[static_cast<std::size_t>(i + 2)].first, outline[static_cast<std::size_t>(i + 2)].second});
  outline.push_back({14, 19});
  const Shape check = Union(Capsule(33, 50, 44, 61, 4.5f), Capsule(44, 61, 64, 38, 4.5f));
  return Subtract(Polygon(outline), check);
}

Shape Globe() {
  // An ellipse about 14.8 wide and 34 high from its centre. Dividing by 2.3 undoes the horizontal
  // stretch, so the stroke has its stated width where it crosses the equator.
  const Shape meridian = [](float x, float y) { return (std::hypot((x - 48) * 2.3f, y - 48) - 34) / 2.3f; };
  const Shape lines = Chain({Capsule(48, 10, 48, 86, 2.6f), Capsule(10, 48, 86, 48, 2.6f), Capsule(14, 31, 82, 31, 2.6f),
                             Capsule(14, 65, 82, 65, 2.6f)});
  return Union(Stroke(Circle(48, 48, 35), 6), Intersect(Union(Stroke(meridian, 5), lines), Circle(48, 48, 35)));
}

// Ten points alternate between radii 42 and 18, starting straight up. The centre sits at y = 52
// because the top point reaches y = 10 and the lowest ones about 86, which centres the star's
// extent on 48.
Shape Star() {
  std::vector<Point> points;
  for (int i = 0; i < 10; ++i) {
    const float angle = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
    const float r = i % 2 == 0 ? 42.0f : 18.0f;
    points.push_back({48 + r * std::cos(angle), 52 + r * std::sin(angle)});
  }
  return Polygon(points);
}

Shape DownloadArrow(float cx, float top, float scale) {
  // Maps the design point (48, 16), the top of the shaft's centre line, to (cx, top). With the
  // logo's values 196, 170 and 0.5, the arrow tip (48, 62) lands on (196, 193).
  const auto p = [&](float x, float y) { return Point{cx + (x - 48) * scale, top + (y - 16) * scale}; };
  const auto capsule = [&](Point a, Point b) { return Capsule(a.first, a.second, b.first, b.second, 6 * scale); };
  return Chain({capsule(p(48, 16), p(48, 58)), capsule(p(48, 62), p(28, 42)), capsule(p(48, 62), p(68, 42)),
                capsule(p(18, 78), p(78, 78)), capsule(p(18, 68), p(18, 78)), capsule(p(78, 68), p(78, 78))});
}

// One face of an isometric block: the parallelogram origin + u·edgeU + v·edgeV, textured with 8 x 8
// texels and supersampled so its edges stay smooth at any size.
void Face(Canvas& picture, Point origin, Point edgeU, Point edgeV, float shade, const std::function<Rgba(int, int)>& texel) {
  // Determinant used to turn a pixel offset back into u and v. The two edges must not be parallel,
  // or it is zero.
  const float det = edgeU.first * edgeV.second - edgeU.second * edgeV.first;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      Rgba sum{0, 0, 0, 0};
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4 - origin.first;
          const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4 - origin.second;
          const float u = (px * edgeV.second - py * edgeV.first) / det;
          const float v = (edgeU.first * py - edgeU.second * px) / det;
          // The upper bounds are exclusive, so u * 8 and v * 8 truncate to texel indices 0 to 7.
          if (u < 0 || v < 0 || u >= 1 || v >= 1) continue;
          const Rgba c = Shade(texel(static_cast<int>(u * 8), static_cast<int>(v * 8)), shade);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 0};
          ++hits;
        }
      }
      // Colour is averaged over the samples that hit, and coverage goes into alpha alone. With 8
      // of 16 hits the pixel keeps its full colour at alpha 0.5; dividing the colour by 16 as well
      // would darken the edges.
      if (hits == 0) continue;
      picture.Blend(x, y, {sum.r / static_cast<float>(hits), sum.g / static_cast<float>(hits), sum.b / static_cast<float>(hits),
                           static_cast<float>(hits) / 16.0f});
    }
  }
}

// The shape as drawn `scale` times larger: distances stay in output pixels, so edges keep their
// one-pixel smoothing at every size. A scale of 1 evaluates exactly the unscaled shape.
Shape Scaled(Shape shape, float scale) {
  // At scale 0.5 the output point (64, 64) is tested as (128, 128), and a distance of -10 found
  // there is returned as -5.
  return [shape = std::move(shape), scale](float x, float y) { return shape(x / scale, y / scale) * scale; };
}

// Drawn on a 256-unit design grid, scaled to the asked size.
Canvas Logo(int pixels) {
  const float k = static_cast<float>(pixels) / 256.0f;
  const float size = static_cast<float>(pixels);
  // Face works directly in output pixels, so its corners and edges are scaled here, whereas shapes
  // go through Scaled.
  const auto at = [k](float x, float y) { return Point{x * k, y * k}; };
  Canvas logo(pixels, pixels, transparentWhite);
  logo.FillShape(Scaled(RoundedBox(128, 128, 128, 128, 56), k), [size](float, float y) { return Mix(Hex(0x3cc47c), Hex(0x1d6f8c), y / size); });
  logo.FillShape(Scaled(Intersect(RoundedBox(128, 128, 128, 128, 56), Circle(60, -40, 190)), k), Hex(0xffffff, 0.10f));
  // Shadow under the block, then its three faces.
  logo.FillShape(Scaled([](float x, float y) { return (std::hypot((x - 128) / 1.9f, (y - 204) / 0.5f) - 34) * 0.5f; }, k),
                 Hex(0x000000, 0.22f));
  // Each v reads texel row 0 of a different cell, with cellX running from 1 to 22, instead of
  // walking down the block's side.
  const auto grassTop = [](int u, int v) { return BlockTexel(Block::Grass, u, 0, v * 3 + 1, 7, 5u); };
  const auto grassSide = [](int u, int v) { return BlockTexel(Block::Grass, u, v, 2, 7, 5u); };
  Face(logo, at(128, 40), at(66, 36), at(-66, 36), 1.05f, grassTop);
  Face(logo, at(62, 76), at(66, 36), at(0, 80), 0.82f, grassSide);
  // Reversing u makes both side faces show texel column 7 along their shared front edge at x =
  // 128, so the texture mirrors there without a jump.
  Face(logo, at(128, 112), at(66, -36), at(0, 80), 0.62f, [&](int u, int v) { return grassSide(7 - u, v); });
  // The download badge.
  logo.FillShape(Scaled(Circle(198, 198, 40), k), Hex(0x000000, 0.25f));
  logo.FillShape(Scaled(Circle(196, 194, 38), k), white);
  logo.FillShape(Scaled(DownloadArrow(196, 170, 0.5f), k), Hex(0x2fa866));
  return logo;
}

}  // namespace

std::vector<UiPicture> UiPictures() {
  return {
      {"ui_panel.png", [] {
         Canvas panel(64, 64, transparentWhite);
         panel.FillShape(RoundedBox(32, 32, 32, 32, 24), white);
         return panel;
       }},
      {"ui_panel_outline.png", [] {
         // The inner box is 4 pixels smaller on each side and its radius drops from 24 to 20. The
         // corner centres therefore coincide, and the border stays 4 pixels wide around the bends.
         Canvas panel(64, 64, transparentWhite);
         panel.FillShape(Subtract(RoundedBox(32, 32, 32, 32, 24), RoundedBox(32, 32, 28, 28, 20)), white);
         return panel;
       }},
      {"ui_button_round.png", [] {
         // A radius of 63 leaves one pixel free on each side of the 128 pixel canvas for the
         // smoothed edge.
         Canvas button(128, 128, transparentWhite);
         button.FillShape(Circle(64, 64, 63), white);
         return button;
       }},
      {"icon_menu_list.png", [] {
         return WhiteIcon(Chain({RoundedBox(22, 28, 7, 7, 3), RoundedBox(22, 48, 7, 7, 3), RoundedBox(22, 68, 7, 7, 3),
                                 Capsule(40, 28, 78, 28, 5.5f), Capsule(40, 48, 78, 48, 5.5f), Capsule(40, 68, 78, 68, 5.5f)}));
       }},
      {"icon_menu_instructions.png", [] { return WhiteIcon(Book()); }},
      {"icon_menu_policy.png", [] { return WhiteIcon(Shield()); }},
      {"icon_menu_settings.png", [] { return WhiteIcon(Gear()); }},
      {"icon_close.png", [] { return WhiteIcon(Cross(48, 48, 20, 6)); }},
      {"icon_back.png", [] {
         return WhiteIcon(Chain({Capsule(74, 48, 26, 48, 6), Capsule(26, 48, 46, 28, 6), Capsule(26, 48, 46, 68, 6)}));
       }},
      {"icon_check.png", [] { return WhiteIcon(Union(Capsule(22, 50, 40, 68, 6.5f), Capsule(40, 68, 74, 30, 6.5f))); }},
      {"icon_sound_on.png", [] { return WhiteIcon(Union(Speaker(), Waves())); }},
      {"icon_sound_off.png", [] { return WhiteIcon(Union(Speaker(), Cross(72, 48, 11, 4.5f))); }},
      {"icon_language.png", [] { return WhiteIcon(Globe()); }},
      {"icon_star.png", [] { return WhiteIcon(Star()); }},
      {"icon_download.png", [] { return WhiteIcon(DownloadArrow(48, 16, 1.0f)); }},
      {"app_logo.png", [] { return Logo(256); }},
      {"pack_default.png", [] { return Logo(128); }},
  };
}

// Both limits are inclusive, and a size outside them throws before any canvas is allocated.
Canvas AppIcon(int pixels) {
  if (pixels < 16 || pixels > 1024) throw std::runtime_error("application icon sizes run from 16 to 1024 pixels");
  return Logo(pixels);
}

}  // namespace tools
