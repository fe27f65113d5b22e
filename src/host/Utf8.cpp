/*
 * Converts between UTF-8 bytes and code points, and moves byte offsets by whole characters by
 * skipping continuation bytes.
 */
#include "host/Utf8.h"

#include <algorithm>

namespace host {
namespace {
// Continuation bytes have the form 10xxxxxx.
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length; 0 marks a byte that cannot start a character.
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t value = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      valid = Continuation(next);
      // Each following byte adds six bits: C3 A9 starts with 3 and becomes 0xE9.
      value = (value << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(U'\uFFFD');
      // Moves on by one byte only, so valid text after a broken sequence survives: E2 82 41 gives
      // two U+FFFD and then "A".
      ++i;
      continue;
    }
    out.push_back(value);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+20AC comes out as E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// In "a€", four bytes long, offset 4 leads back to 1, where the three-byte character starts.
std::size_t PreviousBoundary(std::string_view text, std::size_t offset) {
  if (offset == 0) return 0;
  std::size_t i = std::min(offset, text.size()) - 1;
  while (i > 0 && Continuation(static_cast<unsigned char>(text[i]))) --i;
  return i;
}

// An offset at or past the end stays at the end.
std::size_t NextBoundary(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return text.size();
  std::size_t i = offset + 1;
  while (i < text.size() && Continuation(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

}  // namespace host
