#pragma once
// The few UTF-8 steps the host needs: code points of typed text and back.
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The code points of `text`; a malformed byte becomes U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);
// Byte offset of the code point boundary before / after `offset`.
std::size_t PreviousBoundary(std::string_view text, std::size_t offset);
std::size_t NextBoundary(std::string_view text, std::size_t offset);

}  // namespace host
