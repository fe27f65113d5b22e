#include "engine/Notice.h"

#include "engine/Log.h"
#include "engine/MainLoop.h"

namespace engine {
namespace {

struct Shown {
  const MainLoop* loop = nullptr;
  std::string text;
  double at = 0;
};

// Main thread only, like everything the notice is shown from.
Shown shown;

}  // namespace

void ShowNotice(std::string text) {
  MainLoop* loop = MainLoop::CurrentOrNull();
  if (!loop) return;
  Log::Info("Notice shown -> " + text);
  shown = {loop, std::move(text), loop->GetTime().time};
  // It leaves the screen then, idle or not.
  loop->RequestFrameAt(shown.at + NoticeSeconds);
}

void ClearNotice() { shown = {}; }

std::optional<std::string> CurrentNotice(const MainLoop& loop) {
  if (shown.loop != &loop) return std::nullopt;
  double age = loop.GetTime().time - shown.at;
  // Shown at 10, a notice is visible until just before 14.
  if (age < 0 || age >= NoticeSeconds) return std::nullopt;
  return shown.text;
}

}  // namespace engine
