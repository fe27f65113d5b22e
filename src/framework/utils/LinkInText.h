#pragma once
// Opens the link under a tap in the rich-text label on the same object with the system's URL
// handler (http and https only). A tap beside the links does nothing.
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Label;
}

namespace platform {
class UrlOpener;
}

namespace app {

class LinkInText : public engine::UiBehaviour, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  // The link identifier under a canvas point, or empty.
  std::string LinkAt(engine::Vec2 canvasPoint) const;

  void Inject(const engine::Container& container) override;

 protected:
  void OnCreate() override;

 private:
  engine::Label* _text = nullptr;
  platform::UrlOpener* urlOpener = nullptr;  // injected when bound; else one over the settings
};

}  // namespace app
