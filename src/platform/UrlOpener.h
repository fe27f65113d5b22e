#pragma once
// Opens a web address in the desktop's browser through the opener (setting `urlOpener`, default
// "xdg-open"). Only http and https addresses are passed on: the opener would just as happily run
// file:, javascript: or application-specific schemes.
#include <string>
#include <string_view>

#include "engine/Settings.h"
#include "platform/ChildProcess.h"

namespace platform {

inline constexpr std::string_view UrlOpenerKey = "urlOpener";

class UrlOpener {
 public:
  static constexpr std::string_view DefaultProgram = "xdg-open";

  explicit UrlOpener(const engine::Settings& settings) : settings(settings) {}

  // Empty (false) with an error line for a refused address or an opener that cannot be started.
  ChildProcess Open(const std::string& url) const;

  // http:// or https:// (any letter case) with a host, and no spaces or control characters.
  static bool IsWebUrl(std::string_view url);

 private:
  const engine::Settings& settings;
};

}  // namespace platform
