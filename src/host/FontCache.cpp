/*
 * Opens fonts on demand and keeps each handle in a map until destruction closes them all. Callers
 * borrow the pointers, which must not be used after the cache is gone. One lock covers lookup,
 * opening and insertion, so two threads cannot open the same key twice.
 */
#include "host/FontCache.h"

#include <stdexcept>
#include <string>

#include "engine/Log.h"

namespace host {

FontCache::FontCache(std::filesystem::path regularFile, std::filesystem::path boldFile)
    : regular(std::move(regularFile)), bold(std::move(boldFile)) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  // Opening a size right away makes a bad path fail at construction; the handle stays as the entry
  // for size 16.
  TTF_Font* probe = TTF_OpenFont(regular.c_str(), 16);
  if (!probe) throw std::runtime_error("Cannot open font " + regular.string() + ": " + TTF_GetError());
  fonts[{16, false}] = probe;
  if (!bold.empty()) {
    if (TTF_Font* boldProbe = TTF_OpenFont(bold.c_str(), 16)) {
      fonts[{16, true}] = boldProbe;
      boldFileUsable = true;
    } else {
      engine::Log::Warning("Bold font " + bold.string() + " cannot be opened; using the regular face in bold");
    }
  }
}

FontCache::~FontCache() {
  for (auto& [key, font] : fonts) TTF_CloseFont(font);
}

TTF_Font* FontCache::Get(int pixelSize, bool wantBold) {
  if (pixelSize < 1) pixelSize = 1;
  std::lock_guard lock(mutex);
  auto key = std::make_pair(pixelSize, wantBold);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  const std::filesystem::path& file = wantBold && boldFileUsable ? bold : regular;
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  // A failure is not stored, so the next request tries again.
  if (!font) return nullptr;
  // Bold has its own key and handle, so this style does not leak into the regular font.
  if (wantBold && !boldFileUsable) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  fonts[key] = font;
  return font;
}

}  // namespace host
