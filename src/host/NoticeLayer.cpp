/*
 * Asks the attached run for its current notice on every call, so visibility, drawing and the
 * reported element follow one source and nothing is cached here.
 */
#include "host/NoticeLayer.h"

#include "engine/Notice.h"

namespace host {
namespace {

// An empty function and a null run both read as no notice.
std::optional<std::string> Text(const std::function<const engine::MainLoop*()>& attached) {
  const engine::MainLoop* loop = attached ? attached() : nullptr;
  return loop ? engine::CurrentNotice(*loop) : std::nullopt;
}

// Sizes follow the window's height as the canvas does; the strip clears the banner's 150 units.
engine::OverlayRect StripArea(engine::Vec2 screen) {
  // On a 1080x1920 screen u is 1 and the strip is {48, 1590, 984, 132}: its lower edge at 1722
  // stays 48 above the banner's top at 1770.
  float u = screen.y / 1920.0f;
  float height = 132 * u;
  return {48 * u, screen.y - 150 * u - 48 * u - height, screen.x - 96 * u, height};
}

}  // namespace

bool NoticeLayer::Visible() const { return Text(attached).has_value(); }

void NoticeLayer::Draw(OverlayPainter& painter) {
  std::optional<std::string> text = Text(attached);
  if (!text) return;
  engine::Vec2 screen = painter.ScreenSize();
  engine::OverlayRect strip = StripArea(screen);
  painter.FillRect(strip, {0.09f, 0.1f, 0.17f, 0.94f});
  painter.FrameRect(strip, {0.96f, 0.62f, 0.26f, 1}, std::max(1.0f, 3 * screen.y / 1920.0f));
  painter.Text(strip, *text, 40 * screen.y / 1920.0f, {1, 1, 1, 1});
}

std::vector<OverlayElement> NoticeLayer::Elements(engine::Vec2 screenSize) const {
  std::optional<std::string> text = Text(attached);
  if (!text) return {};
  return {{"Notice", *text, StripArea(screenSize)}};
}

}  // namespace host
