#pragma once
// A read-back frame: 32-bit pixels 0xAARRGGBB (the renderer's own format, so reading a frame back
// is a plain copy), rows from the top. Written as PNG for `--screenshot`.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/Math.h"

namespace host {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  static Picture Blank(int width, int height);
  // The pixel at (x, y) from the top-left corner; transparent black outside the picture.
  engine::Color At(int x, int y) const;
  void Set(int x, int y, engine::Color color);
  // Writes a PNG through a temporary file renamed into place; throws std::runtime_error naming the
  // file when that fails.
  void SavePng(const std::filesystem::path& file) const;
};

}  // namespace host
