#include "framework/utils/LinkOpening.h"

#include <chrono>

#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Notice.h"
#include "engine/Routine.h"
#include "platform/UrlOpener.h"

namespace app {
namespace {

// An opener that is still running after this long has handed the page to a browser that stays.
constexpr auto WatchLimit = std::chrono::seconds(30);

void SayItFailed(const std::string& url) {
  engine::Log::Warning("The page could not be opened -> " + url);
  engine::ShowNotice(engine::Locales().GetString(LinkOpenFailedKey));
}

// The opener is a real program, so this waits in real time, a frame at a time.
engine::Routine WatchOpener(platform::ChildProcess opener, std::string url) {
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < WatchLimit) {
    if (std::optional<int> code = opener.TryExitCode()) {
      if (*code != 0) SayItFailed(url);
      co_return;
    }
    co_await engine::WaitNextFrame{};
  }
}

}  // namespace

void OpenLinkForUser(const platform::UrlOpener& opener, const std::string& url) {
  platform::ChildProcess process = opener.Open(url);
  if (!process) {
    SayItFailed(url);
    return;
  }
  engine::MainLoop::Current().Routines().Start(WatchOpener(std::move(process), url));
}

}  // namespace app
