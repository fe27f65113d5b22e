/*
 * Converts between float colours and packed 32-bit pixels, and saves those pixels as a PNG. At()
 * and Set() share one row-by-row layout and check coordinates against the size before indexing.
 */
#include "host/Picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace host {

namespace {
std::uint32_t Byte(float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Picture Picture::Blank(int width, int height) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  // Both sides are widened before multiplying, since the product could overflow an int.
  picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  return picture;
}

engine::Color Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return engine::Color::Clear();
  std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  return {((p >> 16) & 0xFF) / 255.0f, ((p >> 8) & 0xFF) / 255.0f, (p & 0xFF) / 255.0f, (p >> 24) / 255.0f};
}

void Picture::Set(int x, int y, engine::Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
      Byte(c.a) << 24 | Byte(c.r) << 16 | Byte(c.g) << 8 | Byte(c.b);
}

void Picture::SavePng(const std::filesystem::path& file) const {
  std::filesystem::path target = std::filesystem::absolute(file);
  // The surface borrows `pixels` without copying, so they must hold width * height entries and
  // stay put until it is freed; freeing it leaves them alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.data()), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) throw std::runtime_error("Screenshot " + target.string() + ": " + SDL_GetError());
  std::filesystem::path temporary = target;
  // Kept in the target's own directory so that the rename need not cross file systems; the process
  // id keeps parallel runs apart.
  temporary += ".tmp-" + std::to_string(::getpid());
  int result = IMG_SavePNG(surface, temporary.c_str());
  SDL_FreeSurface(surface);
  std::error_code ec;
  if (result != 0) {
    std::filesystem::remove(temporary, ec);
    throw std::runtime_error("Screenshot " + target.string() + " cannot be written: " + IMG_GetError());
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    throw std::runtime_error("Screenshot " + target.string() + " cannot be written: " + ec.message());
  }
}

}  // namespace host
