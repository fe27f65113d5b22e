#pragma once
// Draws the run's notice (engine/Notice.h) as a strip near the bottom, above the banner, while it
// lasts. Flows see it as the overlay element `Notice` with the notice's text.
#include <functional>

#include "host/OverlayLayers.h"

namespace engine {
class MainLoop;
}

namespace host {

class NoticeLayer final : public OverlayLayer {
 public:
  // `attached` gives the run being served (null between runs).
  explicit NoticeLayer(std::function<const engine::MainLoop*()> attached) : attached(std::move(attached)) {}

  bool Visible() const override;
  void Draw(OverlayPainter& painter) override;
  std::vector<OverlayElement> Elements(engine::Vec2 screenSize) const override;

 private:
  std::function<const engine::MainLoop*()> attached;
};

}  // namespace host
