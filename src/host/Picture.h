#pragma once
// A read-back frame: RGBA bytes, rows from the top. Written as PNG for `--screenshot`.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/Math.h"

namespace host {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // The pixel at (x, y) from the top-left corner; transparent black outside the picture.
  engine::Color At(int x, int y) const;
  // Writes a PNG through a temporary file renamed into place; throws std::runtime_error naming the
  // file when that fails.
  void SavePng(const std::filesystem::path& file) const;
};

}  // namespace host
