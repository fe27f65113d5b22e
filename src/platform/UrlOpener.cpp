/*
 * Checks an address by its text alone and, if it passes, hands it to the configured opener as an
 * argument of a child process.
 */
#include "platform/UrlOpener.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"

namespace platform {
namespace {

// `prefix` must be lower case, since only the characters of `text` are lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char expected, char actual) {
           return std::tolower(static_cast<unsigned char>(actual)) == expected;
         });
}

}  // namespace

bool UrlOpener::IsWebUrl(std::string_view url) {
  std::size_t schemeLength = 0;
  if (StartsWithNoCase(url, "https://")) {
    schemeLength = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    schemeLength = 7;
  } else {
    return false;
  }
  bool plain = std::none_of(url.begin(), url.end(), [](char c) {
    auto code = static_cast<unsigned char>(c);
    return code <= 0x20 || code == 0x7f;
  });
  std::string_view rest = url.substr(schemeLength);
  // A rest of "host" gives npos and passes; "/x" or "?q" gives 0, an empty host, and is refused.
  // An empty rest also gives npos, hence the separate empty check.
  std::size_t hostEnd = rest.find_first_of("/?#");
  return plain && hostEnd != 0 && !rest.empty();
}

ChildProcess UrlOpener::Open(const std::string& url) const {
  if (!IsWebUrl(url)) {
    engine::Log::Error("Refused to open an address that is not http or https -> " + url);
    return {};
  }
  return ChildProcess::Spawn({ProgramSetting(settings, UrlOpenerKey, DefaultProgram), url});
}

}  // namespace platform
