/*
 * Converts PNG data to and from 0xAARRGGBB words and reads or writes single pixels. Decoding goes
 * from LoadPng through DecodePng to ReadPng, with PngState carrying the read position and the
 * error text between libpng's callbacks and the caller. Saving goes through WritePng into a
 * temporary file that then takes the target's name. ReadPng and WritePng report failure as false,
 * and the public functions turn that into exceptions.
 */
#include "host/Picture.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/BoundedFile.h"

namespace host {

namespace {
// Clamped before scaling, so values outside 0 to 1 cannot spill into a neighbouring channel when
// Set shifts the bytes together; 0.5 becomes 127.5 and rounds to 128.
std::uint32_t Byte(float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// libpng reports errors through a long jump back to the setjmp of the call that began the work;
// the functions that set one keep nothing with a destructor of their own (what they build lives
// in this state, owned by their caller).
struct PngState {
  // A view, not a copy: the caller's bytes must stay alive until ReadPng returns.
  std::string_view input;
  std::size_t at = 0;
  std::FILE* output = nullptr;
  char error[256] = {};
  char warning[128] = {};  // the last one: it often says what the error means
};

// libpng requires that an error handler does not return, hence the jump at the end. The message is
// copied into the state first, cut to the buffer's size, because the caller reads it after the png
// structs are gone.
void OnPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  const char* what = message ? message : "unknown PNG error";
  if (state->warning[0]) {
    std::snprintf(state->error, sizeof state->error, "%s (%s)", what, state->warning);
  } else {
    std::snprintf(state->error, sizeof state->error, "%s", what);
  }
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  std::snprintf(state->warning, sizeof state->warning, "%s", message ? message : "");
}

void ReadFromMemory(png_structp png, png_bytep into, png_size_t count) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  // `at` never exceeds the input's size, so the subtraction cannot wrap, whereas `at + count`
  // could overflow for a huge count. png_error does not return, so the copy below runs only when
  // enough bytes are left.
  if (state->input.size() - state->at < count) png_error(png, "the file ends before the picture does");
  std::memcpy(into, state->input.data() + state->at, count);
  state->at += count;
}

// Decodes into `picture`; false with state.error set when the data is bad.
bool ReadPng(PngState& state, std::uint32_t maxSide, Picture& picture, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(state.error, sizeof state.error, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // An error in any later libpng call lands here a second time, with setjmp returning nonzero, and
  // the block frees both structs. With a null `info` the test stops before setjmp, so the message
  // has to be set by hand.
  if (!info || setjmp(png_jmpbuf(png))) {
    if (!info) std::snprintf(state.error, sizeof state.error, "out of memory");
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &state, ReadFromMemory);
  // Refused in the header, before a row is read or a byte allocated for it.
  png_set_user_limits(png, maxSide, maxSide);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, type = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
  // These conversions must all be requested before png_read_update_info, which works out the
  // resulting row size. Together they bring each kind of input to four 8-bit channels.
  png_set_strip_16(png);
  png_set_packing(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Bytes B, G, R, A in memory: 0xAARRGGBB words on this little-endian machine.
  png_set_bgr(png);
  // Adds an alpha byte of 0xFF where the data has none; pixels that already carry alpha keep
  // theirs.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below are spaced `width` words apart, so a longer row would write into the
  // next one and, on the last row, past the buffer.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected pixel layout");
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  rows.resize(height);
  // The pointers lead straight into `pixels`, so libpng decodes in place; the vector must not be
  // resized while they are in use.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(picture.pixels.data() + static_cast<std::size_t>(y) * width);
  png_read_image(png, rows.data());
  // Reads the chunks after the pixel data too, so a file cut off behind its last row still fails.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Writes `picture` to state.output as 8-bit RGBA; false with state.error set when a write fails.
bool WritePng(PngState& state, const Picture& picture, std::vector<png_bytep>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(state.error, sizeof state.error, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    if (!info) std::snprintf(state.error, sizeof state.error, "out of memory");
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, state.output);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  rows.resize(static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    // libpng's row type is not const, though writing leaves the rows as they are: the channel swap
    // is done on its own row buffer.
    rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(
        const_cast<std::uint32_t*>(picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width)));
  }
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Picture Picture::Blank(int width, int height) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  return picture;
}

engine::Color Picture::At(int x, int y) const {
  // Tested before the index is computed: x = -1 on row 1 would otherwise read the last pixel of
  // row 0.
  if (x < 0 || y < 0 || x >= width || y >= height) return engine::Color::Clear();
  std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  // Alpha sits in the top byte: 0xFF0000FF gives r 0, g 0, b 1, a 1, an opaque blue.
  return {((p >> 16) & 0xFF) / 255.0f, ((p >> 8) & 0xFF) / 255.0f, (p & 0xFF) / 255.0f, (p >> 24) / 255.0f};
}

void Picture::Set(int x, int y, engine::Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
      Byte(c.a) << 24 | Byte(c.r) << 16 | Byte(c.g) << 8 | Byte(c.b);
}

Picture Picture::DecodePng(std::string_view bytes, std::uint32_t maxSide) {
  // The length is tested first because png_sig_cmp reads 8 bytes whatever the view holds.
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    throw std::runtime_error("not a PNG picture");
  }
  PngState state;
  state.input = bytes;
  Picture picture;
  std::vector<png_bytep> rows;
  if (!ReadPng(state, maxSide, picture, rows)) throw std::runtime_error(state.error);
  return picture;
}

Picture Picture::LoadPng(const std::filesystem::path& file, std::uint32_t maxSide) {
  // Its error names the file; a named pipe or a device is refused without waiting on it.
  const std::string bytes = engine::ReadBoundedFile(file, engine::MediaFileLimit);
  try {
    return DecodePng(bytes, maxSide);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(file.string() + ": " + error.what());
  }
}

void Picture::SavePng(const std::filesystem::path& file) const {
  std::filesystem::path target = std::filesystem::absolute(file);
  // The temporary file lies in the target's own directory, so the rename stays within one file
  // system and readers see either the old file or the complete new one. The process id keeps two
  // processes from writing the same temporary file.
  std::filesystem::path temporary = target;
  temporary += ".tmp-" + std::to_string(::getpid());
  PngState state;
  std::error_code ec;
  state.output = std::fopen(temporary.c_str(), "wb");
  if (!state.output) throw std::runtime_error("Screenshot " + target.string() + " cannot be written: " + std::strerror(errno));
  std::vector<png_bytep> rows;
  bool written = WritePng(state, *this, rows);
  std::string why = written ? "" : state.error;
  // Buffered data may reach the disk only here or in fclose, so a full disk can show up after
  // WritePng succeeded. The earliest reason is kept, and the file is closed in either case.
  if (std::fflush(state.output) != 0 && why.empty()) why = std::strerror(errno);
  if (std::fclose(state.output) != 0 && why.empty()) why = std::strerror(errno);
  if (!why.empty()) {
    std::filesystem::remove(temporary, ec);
    throw std::runtime_error("Screenshot " + target.string() + " cannot be written: " + why);
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    throw std::runtime_error("Screenshot " + target.string() + " cannot be written: " + ec.message());
  }
}

}  // namespace host
