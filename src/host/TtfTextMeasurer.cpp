/*
 * Measures text by asking SDL_ttf at a whole size and scaling the answer back to the requested
 * one.
 */
#include "host/TtfTextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace host {
namespace {
// At least 1, because both methods divide by it; 0.3 would otherwise round to 0.
int WholeSize(float fontSize) { return std::max(1, static_cast<int>(std::lround(fontSize))); }
}  // namespace

float TtfTextMeasurer::Width(std::string_view utf8, float fontSize, bool bold) const {
  if (utf8.empty() || fontSize <= 0) return 0;
  int size = WholeSize(fontSize);
  TTF_Font* font = fonts->Get(size, bold);
  if (!font) return 0;
  // SDL_ttf needs a terminated string, which a view does not promise.
  std::string text(utf8);
  int width = 0, height = 0;
  if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) return 0;
  // A size of 12.4 is measured at 12 and multiplied by 12.4 / 12.
  return static_cast<float>(width) * fontSize / static_cast<float>(size);
}

float TtfTextMeasurer::LineHeight(float fontSize, bool bold) const {
  if (fontSize <= 0) return 0;
  int size = WholeSize(fontSize);
  TTF_Font* font = fonts->Get(size, bold);
  if (!font) return fontSize * 1.2f;
  return static_cast<float>(TTF_FontLineSkip(font)) * fontSize / static_cast<float>(size);
}

}  // namespace host
