/*
 * A click's position is mapped to a link identifier, and that identifier is itself the address
 * handed to OpenLinkForUser.
 */
#include "framework/utils/LinkInText.h"

#include "engine/Container.h"
#include "engine/MainLoop.h"
#include "engine/ui/Label.h"
#include "framework/utils/LinkOpening.h"
#include "platform/UrlOpener.h"

namespace app {

void LinkInText::Inject(const engine::Container& container) { urlOpener = container.TryResolve<platform::UrlOpener>(); }

void LinkInText::OnCreate() { _text = Object().GetComponent<engine::Label>(); }

std::string LinkInText::LinkAt(engine::Vec2 canvasPoint) const {
  if (!_text) return {};
  int index = _text->FindIntersectingLink(canvasPoint);
  if (index < 0) return {};
  return _text->Links()[static_cast<std::size_t>(index)].id;
}

void LinkInText::OnPointerClick(engine::PointerEventData& eventData) {
  std::string link = LinkAt(eventData.position);
  if (link.empty()) return;
  if (urlOpener) {
    OpenLinkForUser(*urlOpener, link);
  } else {
    // This temporary opener is gone once the statement ends; the routine started inside the call
    // is given the process and its own copy of the address, not the opener.
    OpenLinkForUser(platform::UrlOpener(Loop().Config()), link);
  }
}

}  // namespace app
