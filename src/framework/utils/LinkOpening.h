#pragma once
// Opens a web page for the user, and says so on screen when that fails: an address the opener
// refuses, an opener that cannot start, or one that ends with an error. A log line alone would
// leave the user tapping a link that seems to do nothing.
#include <string>

namespace platform {
class UrlOpener;
}

namespace app {

// The text key of the on-screen message.
inline constexpr const char* LinkOpenFailedKey = "link_open_failed";

void OpenLinkForUser(const platform::UrlOpener& opener, const std::string& url);

}  // namespace app
