#pragma once
// A small RGBA raster for the picture generator: blending, anti-aliased shapes given as signed
// distance functions, nearest-neighbour scaling for the pixel-art look, and PNG encoding.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tools {

struct Rgba {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
};

Rgba Hex(std::uint32_t rgb, float alpha = 1.0f);
Rgba Mix(Rgba from, Rgba to, float t);
Rgba Shade(Rgba colour, float factor);
Rgba WithAlpha(Rgba colour, float alpha);

// Signed distance in pixels from a point to a shape's edge: negative inside, positive outside.
using Shape = std::function<float(float x, float y)>;
using Point = std::pair<float, float>;

Shape Circle(float cx, float cy, float radius);
Shape RoundedBox(float cx, float cy, float halfWidth, float halfHeight, float radius);
Shape Capsule(float ax, float ay, float bx, float by, float radius);
Shape Polygon(std::vector<Point> points);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape from, Shape cut);
Shape Intersect(Shape a, Shape b);
Shape Stroke(Shape shape, float width);  // a band of the given width centred on the edge
Shape Rotated(Shape shape, float cx, float cy, float radians);

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = {0.0f, 0.0f, 0.0f, 0.0f});

  int Width() const { return width; }
  int Height() const { return height; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Rgba Get(int x, int y) const { return pixels[Index(x, y)]; }
  void Set(int x, int y, Rgba colour);
  void Blend(int x, int y, Rgba colour);  // source over, ignores points outside
  void FillRect(int x, int y, int w, int h, Rgba colour);
  void FillShape(const Shape& shape, Rgba colour);
  void FillShape(const Shape& shape, const std::function<Rgba(float x, float y)>& paint);
  void Draw(const Canvas& picture, int x, int y);
  void ForEach(const std::function<Rgba(int x, int y, Rgba current)>& change);

  Canvas ScaledNearest(int factor) const;
  Canvas Cropped(int w, int h) const;
  std::string EncodePng() const;

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }

  int width;
  int height;
  std::vector<Rgba> pixels;
};

}  // namespace tools
