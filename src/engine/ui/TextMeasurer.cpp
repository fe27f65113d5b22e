/*
 * Holds the one text measurer shared by the whole program and supplies fixed metrics built on
 * counting UTF-8 code points. Replacing the measurer also raises a generation number that caches
 * can compare.
 */
#include "engine/ui/TextMeasurer.h"

namespace engine {
namespace {
std::shared_ptr<const ITextMeasurer>& Current() {
  static std::shared_ptr<const ITextMeasurer> measurer = std::make_shared<FixedTextMeasurer>();
  return measurer;
}
unsigned generation = 1;
}  // namespace

// Judges by the lead byte alone: 0xE2 gives 3. The result is cut to the bytes left and is at least
// 1 for non-empty text, so the loop in CountCodePoints ends.
std::size_t CodePointLength(std::string_view utf8) {
  if (utf8.empty()) return 0;
  auto lead = static_cast<unsigned char>(utf8[0]);
  std::size_t length = 1;
  if (lead >= 0xF0) length = 4;
  else if (lead >= 0xE0) length = 3;
  else if (lead >= 0xC0) length = 2;
  return std::min(length, utf8.size());
}

std::size_t CountCodePoints(std::string_view utf8) {
  std::size_t count = 0;
  while (!utf8.empty()) {
    utf8.remove_prefix(CodePointLength(utf8));
    ++count;
  }
  return count;
}

float FixedTextMeasurer::Width(std::string_view utf8, float fontSize, bool) const {
  return static_cast<float>(CountCodePoints(utf8)) * charWidth * fontSize;
}

float FixedTextMeasurer::LineHeight(float fontSize, bool) const { return lineHeight * fontSize; }

const ITextMeasurer& TextMeasurer() { return *Current(); }

// Null brings back the fixed metrics. Do not keep a reference from TextMeasurer() across this
// call.
void SetTextMeasurer(std::shared_ptr<const ITextMeasurer> measurer) {
  Current() = measurer ? std::move(measurer) : std::make_shared<FixedTextMeasurer>();
  ++generation;
}

unsigned TextMeasurerGeneration() { return generation; }

}  // namespace engine
