/*
 * Turns marked-up text into runs of one style and a list of links, in a single pass from left to
 * right. Opening tags push a value for their kind and closing tags pop it; the style of the text
 * in between is rebuilt from the base style and the latest values. The kinds are tracked
 * separately, so a color tag may close before a bold tag opened inside it. A tag that fails to
 * parse goes through the same append path as plain text.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <cctype>
#include <optional>

namespace engine {
namespace {

struct NamedColor {
  std::string_view name;
  Color color;
};

constexpr NamedColor NamedColors[] = {
    {"red", {1, 0, 0, 1}},          {"green", {0, 0.5f, 0, 1}},     {"blue", {0, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},        {"yellow", {1, 0.92f, 0.016f, 1}},
    {"cyan", {0, 1, 1, 1}},         {"magenta", {1, 0, 1, 1}},      {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},  {"purple", {0.5f, 0, 0.5f, 1}},
    {"brown", {0.65f, 0.16f, 0.16f, 1}}, {"lightblue", {0.68f, 0.85f, 0.9f, 1}},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Unquote(std::string_view value) {
  // The size test keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The value of "name=value" when `tag` has that name.
std::optional<std::string_view> TagValue(std::string_view tag, std::string_view name) {
  // The size test comes first because it makes the index of '=' valid. A tag such as "size="
  // passes with an empty value, which the caller must judge.
  if (tag.size() <= name.size() || tag.substr(0, name.size()) != name || tag[name.size()] != '=') return std::nullopt;
  return Unquote(tag.substr(name.size() + 1));
}

}  // namespace

bool ParseColor(std::string_view text, Color& out) {
  if (!text.empty() && text[0] == '#') {
    std::string_view hex = text.substr(1);
    if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8) return false;
    for (char c : hex) {
      if (HexDigit(c) < 0) return false;
    }
    auto channel = [&](std::size_t i) {
      // Multiplying by 17 repeats the digit: 8 becomes 136, the same as 88 in the long form, and F
      // becomes 255.
      if (hex.size() == 3) return static_cast<float>(HexDigit(hex[i]) * 17) / 255.0f;
      return static_cast<float>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1])) / 255.0f;
    };
    out = {channel(0), channel(1), channel(2), hex.size() == 8 ? channel(3) : 1.0f};
    return true;
  }
  // Names must match exactly, including case; `out` keeps its old value when nothing matches.
  for (const NamedColor& named : NamedColors) {
    if (named.name == text) {
      out = named.color;
      return true;
    }
  }
  return false;
}

RichTextParse ParseRichText(std::string_view text, const TextStyle& base, bool richText) {
  RichTextParse result;
  int boldDepth = 0;
  std::vector<Color> colors;
  std::vector<float> sizes;
  // Holds indices rather than pointers, since adding to result.links can move its elements.
  std::vector<int> links;

  auto current = [&] {
    TextStyle style = base;
    if (boldDepth > 0) style.bold = true;
    if (!colors.empty()) style.color = colors.back();
    if (!sizes.empty()) style.fontSize = sizes.back();
    style.link = links.empty() ? -1 : links.back();
    return style;
  };
  auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    TextStyle style = current();
    // Text of an equal style joins the last run, so a tag pair with nothing inside, or a rejected
    // tag kept as text, does not split it.
    if (result.runs.empty() || !(result.runs.back().style == style)) result.runs.push_back({"", style});
    result.runs.back().text.append(piece);
    if (style.link >= 0) result.links[static_cast<std::size_t>(style.link)].text.append(piece);
  };

  if (!richText) {
    append(text);
    return result;
  }

  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t open = text.find('<', i);
    if (open == std::string_view::npos) {
      append(text.substr(i));
      break;
    }
    append(text.substr(i, open - i));
    std::size_t close = text.find('>', open + 1);
    // A '<' that is never closed makes the rest of the input plain text.
    if (close == std::string_view::npos) {
      append(text.substr(open));
      break;
    }
    std::string_view tag = text.substr(open + 1, close - open - 1);
    bool handled = true;
    if (tag == "b") {
      ++boldDepth;
    } else if (tag == "/b" && boldDepth > 0) {
      --boldDepth;
    } else if (tag == "/color" && !colors.empty()) {
      colors.pop_back();
    } else if (tag == "/size" && !sizes.empty()) {
      sizes.pop_back();
    } else if (tag == "/link" && !links.empty()) {
      links.pop_back();
    } else if (auto color = TagValue(tag, "color")) {
      Color parsed;
      handled = ParseColor(*color, parsed);
      if (handled) colors.push_back(parsed);
    } else if (auto size = TagValue(tag, "size")) {
      float value = 0;
      auto [end, error] = std::from_chars(size->data(), size->data() + size->size(), value);
      // The whole value must be a positive number: "12px", "0" and an empty value all leave the
      // tag in the text.
      handled = error == std::errc() && end == size->data() + size->size() && value > 0;
      if (handled) sizes.push_back(value);
    } else if (auto link = TagValue(tag, "link")) {
      result.links.push_back({std::string(*link), ""});
      links.push_back(static_cast<int>(result.links.size() - 1));
    } else {
      handled = false;
    }
    if (!handled) append(text.substr(open, close - open + 1));
    i = close + 1;
  }
  return result;
}

}  // namespace engine
