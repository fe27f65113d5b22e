/*
 * Turns a label's text into placed lines for drawing and hit testing. Parse yields styled runs,
 * SplitRun cuts them into words, spaces and breaks, and LineBuilder flows these into lines.
 * Compute runs that chain at one font size, Fitted repeats it to find a size that fits, and Layout
 * moves the result into the rectangle. The const getters fill mutable caches; setters drop them
 * through Invalidate, and a new text measurer generation makes measured results stale as well.
 */
#include "engine/ui/Label.h"

#include <limits>

#include "engine/ui/TextMeasurer.h"

namespace engine {
namespace {

// A piece of one run: a word, a space or a line break.
struct Piece {
  // This view and the style pointer both refer into the source run, so the runs must outlive the
  // pieces and stay where they are.
  std::string_view text;
  const TextStyle* style;
  enum Kind { Word, Space, Break } kind;
};

// Blanks and tabs in a row form one Space, while each newline is a Break of its own: "ab  c\nd"
// gives "ab", a two-character space, "c", a break and "d".
void SplitRun(const TextRun& run, std::vector<Piece>& out) {
  std::string_view text = run.text;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      out.push_back({text.substr(i, 1), &run.style, Piece::Break});
      ++i;
      continue;
    }
    bool space = c == ' ' || c == '\t';
    std::size_t j = i;
    while (j < text.size() && text[j] != '\n' && ((text[j] == ' ' || text[j] == '\t') == space)) ++j;
    out.push_back({text.substr(i, j - i), &run.style, space ? Piece::Space : Piece::Word});
    i = j;
  }
}

// Fills lines greedily from left to right. One line exists from the start, so lines.back() is
// valid and empty text still yields a line; cursor is the width used on the last line.
class LineBuilder {
 public:
  LineBuilder(const ITextMeasurer& measurer, float maxWidth, bool wrap, float lineSpacing, const TextStyle& base)
      : measurer(measurer), maxWidth(maxWidth), wrap(wrap), lineSpacing(lineSpacing), base(base) {
    lines.emplace_back();
  }

  void Add(const Piece& piece) {
    if (piece.kind == Piece::Break) {
      NewLine();
      return;
    }
    float width = measurer.Width(piece.text, piece.style->fontSize, piece.style->bold);
    if (piece.kind == Piece::Space) {
      // Spaces at a wrap point vanish; elsewhere they take their width.
      if (wrap && cursor + width > maxWidth && cursor > 0) {
        NewLine();
        return;
      }
      Place(piece.text, *piece.style, width);
      return;
    }
    // With maxWidth 100, a 60 wide word and a 10 wide space bring cursor to 70. A 50 wide word
    // would reach 120, so the space is trimmed, the line ends at 60 and the word starts the next
    // one.
    if (wrap && cursor > 0 && cursor + width > maxWidth) {
      TrimTrailingSpace();
      NewLine();
    }
    if (wrap && width > maxWidth) {
      PlaceBroken(piece);
      return;
    }
    Place(piece.text, *piece.style, width);
  }

  bool BrokeWords() const { return brokeWords; }

  std::vector<TextLine> Finish() {
    for (TextLine& line : lines) {
      // A line on which nothing was placed, such as one between two newlines, takes its height
      // from the base style.
      if (line.height == 0) line.height = measurer.LineHeight(base.fontSize, base.bold) * lineSpacing;
    }
    return std::move(lines);
  }

 private:
  void NewLine() {
    lines.emplace_back();
    cursor = 0;
  }

  void Place(std::string_view text, const TextStyle& style, float width) {
    TextLine& line = lines.back();
    float height = measurer.LineHeight(style.fontSize, style.bold) * lineSpacing;
    line.height = std::max(line.height, height);
    // Neighbouring pieces of equal style join into one run whose width is the sum of theirs. The
    // rectangle's y and height stay 0 until Layout fills them in.
    if (!line.runs.empty() && line.runs.back().style == style) {
      line.runs.back().text.append(text);
      line.runs.back().rect.width += width;
    } else {
      line.runs.push_back({std::string(text), style, {cursor, 0, width, 0}});
    }
    cursor += width;
    line.width = cursor;
  }

  // A word longer than a whole line goes character by character.
  void PlaceBroken(const Piece& piece) {
    brokeWords = true;
    std::string_view rest = piece.text;
    while (!rest.empty()) {
      std::size_t length = CodePointLength(rest);
      std::string_view glyph = rest.substr(0, length);
      float width = measurer.Width(glyph, piece.style->fontSize, piece.style->bold);
      // Without the cursor > 0 test a character wider than the line would leave an empty line
      // before it. With maxWidth 25 and 10 wide characters, two fit and the third, reaching 30,
      // moves down.
      if (cursor > 0 && cursor + width > maxWidth) NewLine();
      Place(glyph, *piece.style, width);
      rest.remove_prefix(length);
    }
  }

  // Trailing blanks may span several styles, so this walks back over the runs, removing those that
  // hold nothing else, until one keeps some text. That text is measured anew, and cursor shrinks
  // by as much as the run did.
  void TrimTrailingSpace() {
    TextLine& line = lines.back();
    while (!line.runs.empty()) {
      PlacedRun& run = line.runs.back();
      std::size_t end = run.text.find_last_not_of(" \t");
      if (end == run.text.size() - 1) break;
      std::string kept = end == std::string::npos ? std::string() : run.text.substr(0, end + 1);
      float width = kept.empty() ? 0 : measurer.Width(kept, run.style.fontSize, run.style.bold);
      cursor -= run.rect.width - width;
      run.text = kept;
      run.rect.width = width;
      if (!run.text.empty()) break;
      line.runs.pop_back();
    }
    line.width = cursor;
  }

  const ITextMeasurer& measurer;
  float maxWidth;
  bool wrap;
  float lineSpacing;
  const TextStyle& base;
  std::vector<TextLine> lines;
  float cursor = 0;
  bool brokeWords = false;
};

// Layouts within half a unit count as fitting: measurements are fractional, rectangles whole.
constexpr float FitSlack = 0.5f;

}  // namespace

void Label::SetText(std::string value) {
  if (value == text) return;
  text = std::move(value);
  Invalidate(true);
}

void Label::SetFontSize(int value) {
  fontSize = value;
  Invalidate(true);
}

void Label::SetBold(bool value) {
  bold = value;
  Invalidate(true);
}

void Label::SetAlignment(TextAnchor value) {
  alignment = value;
  // Alignment just moves finished lines, so the parsed runs stay valid. Font size, bold and colour
  // are part of the run styles and need a new parse.
  Invalidate(false);
}

void Label::SetWrap(bool value) {
  wrap = value;
  Invalidate(false);
}

void Label::SetRichText(bool value) {
  richText = value;
  Invalidate(true);
}

void Label::SetLineSpacing(float value) {
  lineSpacing = value;
  Invalidate(false);
}

void Label::SetBestFit(bool value) {
  bestFit = value;
  Invalidate(false);
}

void Label::SetMinFontSize(int value) {
  minFontSize = value;
  Invalidate(false);
}

// With fontSize 40, a minimum of 18 gives 18, while 0 or 50 gives 40.
int Label::SmallestSize() const { return minFontSize > 0 && minFontSize < fontSize ? minFontSize : fontSize; }

void Label::SetColor(engine::Color value) {
  Graphic::SetColor(value);
  Invalidate(true);
}

void Label::Parse() const {
  if (parsed) return;
  parse = ParseRichText(text, TextStyle{static_cast<float>(fontSize), color, bold, -1}, richText);
  parsed = true;
}

const std::vector<TextRun>& Label::Runs() const {
  Parse();
  return parse.runs;
}

const std::vector<TextLink>& Label::Links() const {
  Parse();
  return parse.links;
}

TextLayout Label::Compute(float width, bool wrapLines, float size) const {
  Parse();
  // A fitted size scales every run alike, <size=N> runs included.
  const float scale = fontSize > 0 ? size / static_cast<float>(fontSize) : 1;
  // Declared out here because the pieces point into it until the builder is done. At size 30 for a
  // label of 40, scale is 0.75 and a run of size 20 is measured at 15.
  std::vector<TextRun> scaled;
  const std::vector<TextRun>* runs = &parse.runs;
  if (scale != 1) {
    scaled = parse.runs;
    for (TextRun& run : scaled) run.style.fontSize *= scale;
    runs = &scaled;
  }
  std::vector<Piece> pieces;
  for (const TextRun& run : *runs) SplitRun(run, pieces);
  TextStyle base{size, color, bold, -1};
  LineBuilder builder(TextMeasurer(), width, wrapLines, lineSpacing, base);
  for (const Piece& piece : pieces) builder.Add(piece);
  TextLayout result;
  result.fontSize = size;
  result.brokenWords = builder.BrokeWords();
  result.lines = builder.Finish();
  for (const TextLine& line : result.lines) {
    result.size.x = std::max(result.size.x, line.width);
    result.size.y += line.height;
  }
  return result;
}

TextLayout Label::Fitted(Vec2 box) const {
  TextLayout result = Compute(box.x, wrap, static_cast<float>(fontSize));
  auto fits = [&](const TextLayout& candidate) {
    return !candidate.brokenWords && candidate.size.x <= box.x + FitSlack && candidate.size.y <= box.y + FitSlack;
  };
  if (!bestFit || fits(result)) return result;
  // The largest whole size that fits; fitting only gets easier as the size goes down.
  int low = SmallestSize();
  int high = fontSize - 1;
  // The smallest size is the fallback, returned even if the text does not fit at it. From here on,
  // result holds the layout at size low.
  result = Compute(box.x, wrap, static_cast<float>(low));
  while (low < high) {
    // Rounding up keeps the search moving: rounding down would repeat 18 forever once low is 18
    // and high is 19. For 10 to 39 with 25 the largest fit, middle goes 25, 32, 28, 26 and low
    // stays at 25.
    int middle = (low + high + 1) / 2;
    TextLayout candidate = Compute(box.x, wrap, static_cast<float>(middle));
    if (fits(candidate)) {
      low = middle;
      result = std::move(candidate);
    } else {
      high = middle - 1;
    }
  }
  return result;
}

const TextLayout& Label::Layout() const {
  RectTransform* rect = GetRectTransform();
  Vec2 size = rect ? rect->Size() : Vec2{};
  if (laidOut && size == layoutSize && layoutGeneration == TextMeasurerGeneration()) return layout;
  // Fresh lines start at x 0, so the offsets below are added once per layout. For 40 of text in a
  // height of 100, a vertical fraction of 0.5 gives top = 100 - 60 * 0.5 = 70, and the text spans
  // 70 down to 30.
  layout = Fitted(size);
  // Place the block and its lines inside the rectangle, y up from the bottom edge.
  float top = size.y - (size.y - layout.size.y) * (1 - VerticalFraction(alignment));
  float h = HorizontalFraction(alignment);
  for (TextLine& line : layout.lines) {
    line.top = top;
    float offset = (size.x - line.width) * h;
    for (PlacedRun& run : line.runs) {
      run.rect.x += offset;
      run.rect.y = top - line.height;
      run.rect.height = line.height;
    }
    top -= line.height;
  }
  layoutSize = size;
  layoutGeneration = TextMeasurerGeneration();
  laidOut = true;
  return layout;
}

int Label::FindIntersectingLink(Vec2 canvasPoint) const {
  RectTransform* rect = GetRectTransform();
  if (!rect) return -1;
  engine::Rect world = rect->WorldRect();
  Vec2 local{canvasPoint.x - world.x, canvasPoint.y - world.y};
  for (const TextLine& line : Layout().lines) {
    for (const PlacedRun& run : line.runs) {
      if (run.style.link >= 0 && run.rect.Contains(local)) return run.style.link;
    }
  }
  return -1;
}

void Label::Invalidate(bool reparse) const {
  if (reparse) parsed = false;
  laidOut = false;
  preferredWidth = -1;
  preferredHeightWidth = -1;
  minWidth = -1;
}

float Label::PreferredWidth() const {
  if (preferredWidth < 0 || preferredGeneration != TextMeasurerGeneration()) {
    // Measured at the label's own size, not the fitted one, and without a width limit, so the
    // result does not depend on the current rectangle.
    preferredWidth = Compute(std::numeric_limits<float>::infinity(), false, static_cast<float>(fontSize)).size.x;
    preferredGeneration = TextMeasurerGeneration();
  }
  return preferredWidth;
}

float Label::PreferredHeight() const {
  if (!bestFit) return Layout().size.y;
  // Fitted to the width alone: a layout that sizes the height from this gets a height the text
  // fits at that size, rather than shrinking it further on every pass.
  RectTransform* rect = GetRectTransform();
  float width = rect ? rect->Size().x : 0;
  if (width != preferredHeightWidth || preferredHeightGeneration != TextMeasurerGeneration()) {
    preferredHeight = Fitted({width, std::numeric_limits<float>::infinity()}).size.y;
    preferredHeightWidth = width;
    preferredHeightGeneration = TextMeasurerGeneration();
  }
  return preferredHeight;
}

float Label::PreferredSize(Axis axis) const { return axis == Axis::Horizontal ? PreferredWidth() : PreferredHeight(); }

float Label::MinSize(Axis axis) const {
  if (axis != Axis::Horizontal || !bestFit || wrap) return 0;
  // Asked on every layout pass; measured again only when the text or its measurer changes.
  if (minWidth < 0 || minGeneration != TextMeasurerGeneration()) {
    minWidth = Compute(std::numeric_limits<float>::infinity(), false, static_cast<float>(SmallestSize())).size.x;
    minGeneration = TextMeasurerGeneration();
  }
  return minWidth;
}

void Label::VisitFields(FieldVisitor& visitor) {
  Graphic::VisitFields(visitor);
  visitor.Field("text", text);
  visitor.Field("fontSize", fontSize);
  visitor.Field("bold", bold);
  visitor.Field("alignment", alignment, TextAnchorNames);
  visitor.Field("wrap", wrap);
  visitor.Field("richText", richText);
  visitor.Field("lineSpacing", lineSpacing);
  visitor.Field("bestFit", bestFit);
  visitor.Field("minFontSize", minFontSize);
  // The visitor receives references and may write the fields without going through the setters, so
  // every cache is dropped once the walk is over.
  Invalidate(true);
}

}  // namespace engine
