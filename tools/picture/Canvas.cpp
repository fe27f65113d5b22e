/*
 * Builds shapes as closures that report how far a point lies from an edge, and rasterises them
 * onto a grid of straight-alpha float pixels. The combinators wrap other closures, so a whole
 * figure is one call tree that FillShape evaluates at each pixel centre. Drawing over existing
 * content goes through Blend, which does the clipping, while Set and ForEach replace pixels
 * outright. Colours stay floats until EncodePng rounds them to bytes.
 */
#include "picture/Canvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tools {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Coverage of a pixel by a shape, from the distance at the pixel's centre: a one-pixel soft edge.
float Coverage(float distance) { return Clamp01(0.5f - distance); }

}  // namespace

// Bits above the low 24 are ignored, so opacity comes from alpha alone: 0xff8000 gives r 1, g
// 128/255 and b 0.
Rgba Hex(std::uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

Rgba Mix(Rgba from, Rgba to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

// Clamping after the product lets factors above 1 brighten until a channel saturates: 0.9 times
// 1.25 ends at 1, not 1.125.
Rgba Shade(Rgba colour, float factor) {
  return {Clamp01(colour.r * factor), Clamp01(colour.g * factor), Clamp01(colour.b * factor), colour.a};
}

Rgba WithAlpha(Rgba colour, float alpha) { return {colour.r, colour.g, colour.b, alpha}; }

Shape Circle(float cx, float cy, float radius) {
  return [=](float x, float y) { return Length(x - cx, y - cy) - radius; };
}

Shape RoundedBox(float cx, float cy, float halfWidth, float halfHeight, float radius) {
  return [=](float x, float y) {
    // Folds the point into one quadrant and measures against the box shrunk by radius. With half
    // sizes 10 and 5 and radius 2, the centre gives qx -8 and qy -3, hence -3 - 2 = -5, the depth
    // below the nearest side.
    const float qx = std::abs(x - cx) - halfWidth + radius;
    const float qy = std::abs(y - cy) - halfHeight + radius;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Shape Capsule(float ax, float ay, float bx, float by, float radius) {
  return [=](float x, float y) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // h is the nearest point's place along the segment, held to its ends. The two ends must
    // differ, because the squared length is the divisor.
    const float h = Clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    return Length(px - dx * h, py - dy * h) - radius;
  };
}

// The size is the distance to the nearest edge, the sign an even-odd count of crossings. An empty
// list yields 1e9, outside everywhere.
Shape Polygon(std::vector<Point> points) {
  return [points = std::move(points)](float x, float y) {
    float best = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto [xi, yi] = points[i];
      const auto [xj, yj] = points[j];
      const float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
      const float h = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
      best = std::min(best, Length(wx - ex * h, wy - ey * h));
      // The first test counts a shared vertex once and rules out horizontal edges, so yj - yi is
      // not zero when it divides.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -best : best;
  };
}

Shape Union(Shape a, Shape b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape Subtract(Shape from, Shape cut) {
  // Negating cut turns it inside out, which makes this an intersection with everything outside it.
  return [=](float x, float y) { return std::max(from(x, y), -cut(x, y)); };
}

Shape Intersect(Shape a, Shape b) {
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Shape Stroke(Shape shape, float width) {
  return [=](float x, float y) { return std::abs(shape(x, y)) - width * 0.5f; };
}

// Turns the sample point back instead of the shape forward; with y growing downwards, positive
// radians turn the shape clockwise.
Shape Rotated(Shape shape, float cx, float cy, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return [=](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    return shape(cx + dx * c + dy * s, cy - dx * s + dy * c);
  };
}

Canvas::Canvas(int w, int h, Rgba fill) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {
  if (w <= 0 || h <= 0) throw std::invalid_argument("a canvas needs a positive size");
}

void Canvas::Set(int x, int y, Rgba colour) {
  if (Contains(x, y)) pixels[Index(x, y)] = colour;
}

void Canvas::Blend(int x, int y, Rgba colour) {
  if (!Contains(x, y) || colour.a <= 0.0f) return;
  Rgba& under = pixels[Index(x, y)];
  const float a = colour.a + under.a * (1.0f - colour.a);
  if (a <= 0.0f) return;
  // Half-opaque white over opaque black gives a = 1 and keep = 0.5, so mid grey. Over an empty
  // pixel keep is 0 and the colour stays undimmed.
  const float keep = under.a * (1.0f - colour.a);
  under = {(colour.r * colour.a + under.r * keep) / a, (colour.g * colour.a + under.g * keep) / a,
           (colour.b * colour.a + under.b * keep) / a, a};
}

void Canvas::FillRect(int x, int y, int w, int h, Rgba colour) {
  for (int yy = std::max(0, y); yy < std::min(height, y + h); ++yy) {
    for (int xx = std::max(0, x); xx < std::min(width, x + w); ++xx) Blend(xx, yy, colour);
  }
}

void Canvas::FillShape(const Shape& shape, Rgba colour) {
  FillShape(shape, [colour](float, float) { return colour; });
}

void Canvas::FillShape(const Shape& shape, const std::function<Rgba(float x, float y)>& paint) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // An edge 0.2 beyond the pixel centre in the negative direction gives 0.7, one 0.2 in the
      // positive direction 0.3; that share scales the paint's own alpha.
      const float coverage = Coverage(shape(px, py));
      if (coverage <= 0.0f) continue;
      const Rgba colour = paint(px, py);
      Blend(x, y, WithAlpha(colour, colour.a * coverage));
    }
  }
}

void Canvas::Draw(const Canvas& picture, int x, int y) {
  for (int yy = 0; yy < picture.height; ++yy) {
    for (int xx = 0; xx < picture.width; ++xx) Blend(x + xx, y + yy, picture.Get(xx, yy));
  }
}

void Canvas::ForEach(const std::function<Rgba(int x, int y, Rgba current)>& change) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[Index(x, y)] = change(x, y, pixels[Index(x, y)]);
  }
}

// With factor 3, source column 1 fills columns 3 to 5. A zero factor is refused by the
// constructor.
Canvas Canvas::ScaledNearest(int factor) const {
  Canvas scaled(width * factor, height * factor);
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x) scaled.pixels[scaled.Index(x, y)] = Get(x / factor, y / factor);
  }
  return scaled;
}

Canvas Canvas::Cropped(int w, int h) const {
  Canvas cropped(w, h);
  for (int y = 0; y < h; ++y) {
    // Asking for more than the canvas holds repeats its last column and row instead of reading
    // past the end.
    for (int x = 0; x < w; ++x) cropped.pixels[cropped.Index(x, y)] = Get(std::min(x, width - 1), std::min(y, height - 1));
  }
  return cropped;
}

std::string Canvas::EncodePng() const {
  std::vector<unsigned char> bytes;
  bytes.reserve(pixels.size() * 4);
  for (const Rgba& p : pixels) {
    for (float v : {p.r, p.g, p.b, p.a}) bytes.push_back(static_cast<unsigned char>(std::lround(Clamp01(v) * 255.0f)));
  }
  std::string png;
  // Captures nothing so that it converts to a C callback; the string travels through context.
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (stbi_write_png_to_func(append, &png, width, height, 4, bytes.data(), width * 4) == 0) {
    throw std::runtime_error("PNG encoding failed");
  }
  return png;
}

}  // namespace tools
