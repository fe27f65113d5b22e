// The PNG reader on arbitrary bytes, with the bounds of an outside picture (a pack icon): a
// refusal (std::runtime_error) is the expected outcome; a crash, a sanitizer report or a picture
// larger than the bound is a finding. A picture that decodes is written and read back.
#include <stdexcept>

#include "FuzzSupport.h"
#include "host/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint32_t side = 256;
  host::Picture picture;
  try {
    picture = host::Picture::DecodePng(fuzz::Text(data, size), side);
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (picture.width <= 0 || picture.height <= 0 || picture.width > static_cast<int>(side) ||
      picture.height > static_cast<int>(side) ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
    __builtin_trap();
  }
  const std::filesystem::path file = fuzz::ScratchFolder() / "picture.png";
  picture.SavePng(file);
  if (host::Picture::LoadPng(file).pixels != picture.pixels) {
    __builtin_trap();
  }
  return 0;
}
