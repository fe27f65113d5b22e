#pragma once
// A read-back frame or a decoded picture: 32-bit pixels 0xAARRGGBB (the renderer's own format, so
// reading a frame back or making a texture is a plain copy), rows from the top. PNG is read and
// written with libpng (the only format the pictures come in); written for `--screenshot`.
#include <cstdint>
#include <filesystem>
#include <string_view>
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

  // Larger than any texture a renderer takes.
  static constexpr std::uint32_t MaxPngSide = 16384;
  // Decodes a PNG of any colour type, depth and interlacing: palette and grey become RGB, a tRNS
  // chunk becomes alpha, 16-bit channels keep their high byte, no alpha is opaque. A side over
  // `maxSide` is refused from the header, before anything is decoded. Throws std::runtime_error
  // saying what is wrong with the data.
  static Picture DecodePng(std::string_view bytes, std::uint32_t maxSide = MaxPngSide);
  // The file read whole and decoded; the error names the file when it cannot be read.
  static Picture LoadPng(const std::filesystem::path& file, std::uint32_t maxSide = MaxPngSide);
};

}  // namespace host
