#pragma once
// The UI toolkit's text measurement over SDL_ttf, with the same fonts the renderer draws with.
// Sizes are canvas units; a fractional size is measured at the nearest whole size and scaled.
#include <memory>

#include "engine/ui/TextMeasurer.h"
#include "host/FontCache.h"

namespace host {

class TtfTextMeasurer final : public engine::ITextMeasurer {
 public:
  explicit TtfTextMeasurer(std::shared_ptr<FontCache> fonts) : fonts(std::move(fonts)) {}
  float Width(std::string_view utf8, float fontSize, bool bold) const override;
  float LineHeight(float fontSize, bool bold) const override;

 private:
  std::shared_ptr<FontCache> fonts;
};

}  // namespace host
