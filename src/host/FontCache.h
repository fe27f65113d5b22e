#pragma once
// TrueType fonts by pixel size and weight, opened on first use and kept for the run. The bold face
// is its own file when there is one, else the regular face with SDL_ttf's bold style.
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

namespace host {

class FontCache {
 public:
  static constexpr const char* DefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* DefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // Throws std::runtime_error naming the file when the regular face cannot be opened.
  FontCache(std::filesystem::path regular, std::filesystem::path bold);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Pixel sizes below 1 are drawn at 1.
  TTF_Font* Get(int pixelSize, bool bold);
  const std::filesystem::path& RegularFile() const { return regular; }

 private:
  std::filesystem::path regular;
  std::filesystem::path bold;
  bool boldFileUsable = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts;
  std::mutex mutex;
};

}  // namespace host
