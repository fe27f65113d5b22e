#include "host/Picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace host {

engine::Color Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return engine::Color::Clear();
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Picture::SavePng(const std::filesystem::path& file) const {
  std::filesystem::path target = std::filesystem::absolute(file);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) throw std::runtime_error("Screenshot " + target.string() + ": " + SDL_GetError());
  std::filesystem::path temporary = target;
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
