#pragma once
// Text measurement: the host implements it over its font library; tests use fixed metrics.
#include <memory>
#include <string_view>

namespace engine {

class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  // Width of a run of UTF-8 text on one line.
  virtual float Width(std::string_view utf8, float fontSize, bool bold) const = 0;
  // Distance between the baselines of two lines.
  virtual float LineHeight(float fontSize, bool bold) const = 0;
};

// Every code point is charWidth x fontSize wide, a line lineHeight x fontSize high.
class FixedTextMeasurer final : public ITextMeasurer {
 public:
  explicit FixedTextMeasurer(float charWidthFactor = 0.5f, float lineHeightFactor = 1.25f)
      : charWidth(charWidthFactor), lineHeight(lineHeightFactor) {}
  float Width(std::string_view utf8, float fontSize, bool bold) const override;
  float LineHeight(float fontSize, bool bold) const override;

 private:
  float charWidth;
  float lineHeight;
};

// The measurer labels use; a FixedTextMeasurer until the host sets its own.
const ITextMeasurer& TextMeasurer();
void SetTextMeasurer(std::shared_ptr<const ITextMeasurer> measurer);
// Changes whenever the measurer is replaced, so cached text layouts know to redo their work.
unsigned TextMeasurerGeneration();

// Number of UTF-8 code points; the byte length of the code point starting at `text[0]`.
std::size_t CountCodePoints(std::string_view utf8);
std::size_t CodePointLength(std::string_view utf8);

}  // namespace engine
