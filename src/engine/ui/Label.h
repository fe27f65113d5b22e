#pragma once
// A text label: text (optionally rich), font size, bold, colour, alignment and wrapping. The laid
// out lines and runs are computed on demand through the text measurer and cached; the host draws
// them as they are. With best fit the text takes the largest whole size between the minimum and its
// own size at which it fits the rectangle without splitting a word, so a longer translation shrinks
// instead of spilling out or breaking mid-word.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RichText.h"

namespace engine {

// One run placed on a line; `rect` is relative to the bottom-left corner of the label's rectangle.
struct PlacedRun {
  std::string text;
  TextStyle style;
  engine::Rect rect;
};

struct TextLine {
  std::vector<PlacedRun> runs;
  float width = 0;
  float height = 0;
  float top = 0;  // y of the line's top edge, relative to the label's bottom edge
};

struct TextLayout {
  std::vector<TextLine> lines;
  Vec2 size;            // extent of all lines
  float fontSize = 0;   // the base size the lines were laid out at (smaller than asked when fitted)
  bool brokenWords = false;  // a word wider than the line was split across lines
};

class Label : public Graphic, public ILayoutElement {
 public:
  Label() { color = Color::Black(); }

  const std::string& Text() const { return text; }
  void SetText(std::string value);
  int FontSize() const { return fontSize; }
  void SetFontSize(int value);
  bool Bold() const { return bold; }
  void SetBold(bool value);
  TextAnchor Alignment() const { return alignment; }
  void SetAlignment(TextAnchor value);
  // Wrap words at the rectangle's width; otherwise lines only break at '\n'.
  bool Wrap() const { return wrap; }
  void SetWrap(bool value);
  bool RichText() const { return richText; }
  void SetRichText(bool value);
  float LineSpacing() const { return lineSpacing; }
  void SetLineSpacing(float value);
  bool BestFit() const { return bestFit; }
  void SetBestFit(bool value);
  // The smallest size best fit may choose; 0 or more than the font size means the font size.
  int MinFontSize() const { return minFontSize; }
  void SetMinFontSize(int value);
  void SetColor(engine::Color value) override;

  // The text split into styled runs (tags removed), and its links in order of appearance.
  const std::vector<TextRun>& Runs() const;
  const std::vector<TextLink>& Links() const;
  // The lines placed in the current rectangle.
  const TextLayout& Layout() const;

  // Index of the link under a canvas-space point, or -1.
  int FindIntersectingLink(Vec2 canvasPoint) const;

  // Unwrapped width of the widest line; height of the text at the current width.
  float PreferredWidth() const;
  float PreferredHeight() const;
  float PreferredSize(Axis axis) const override;
  // A best-fit label on one line can give up width down to its text at the minimum size.
  float MinSize(Axis axis) const override;

  void VisitFields(FieldVisitor& visitor) override;

 private:
  void Parse() const;
  void Invalidate(bool reparse) const;
  TextLayout Compute(float width, bool wrapLines, float size) const;
  // The text at its own size, or with best fit at the largest size that fits `box`.
  TextLayout Fitted(Vec2 box) const;
  int SmallestSize() const;

  std::string text;
  int fontSize = 40;
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1;
  bool bestFit = false;
  int minFontSize = 0;

  mutable bool parsed = false;
  mutable RichTextParse parse;
  mutable bool laidOut = false;
  mutable TextLayout layout;
  mutable Vec2 layoutSize{-1, -1};
  mutable unsigned layoutGeneration = 0;
  mutable float preferredWidth = -1;
  mutable unsigned preferredGeneration = 0;
  mutable float preferredHeight = 0;
  mutable float preferredHeightWidth = -1;
  mutable unsigned preferredHeightGeneration = 0;
  mutable float minWidth = -1;
  mutable unsigned minGeneration = 0;
};

}  // namespace engine
