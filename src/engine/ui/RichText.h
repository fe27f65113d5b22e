#pragma once
// Rich text: <b>…</b>, <color=#RRGGBB[AA]|name>…</color>, <size=N>…</size> and
// <link="id">…</link> (quotes optional). Tags nest; a tag that is not one of these, or a closing
// tag without its opening one, stays in the text as written.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct TextStyle {
  float fontSize = 14;
  Color color = Color::Black();
  bool bold = false;
  int link = -1;  // index into the links, -1 off links
  bool operator==(const TextStyle&) const = default;
};

struct TextRun {
  std::string text;
  TextStyle style;
};

struct TextLink {
  std::string id;    // the value of the link tag
  std::string text;  // the visible text between the tags
};

struct RichTextParse {
  std::vector<TextRun> runs;
  std::vector<TextLink> links;
};

// Splits `text` into runs of one style; without rich text the whole text is one run.
RichTextParse ParseRichText(std::string_view text, const TextStyle& base, bool richText = true);
// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, white, black, yellow, cyan,
// magenta, grey, gray, orange, purple, brown, lightblue); false when it is none of these.
bool ParseColor(std::string_view text, Color& out);

}  // namespace engine
