#pragma once
// Checks that a screen got the view and the elements its controller drives. A missing one is a
// layout mistake that would leave a button dead or a screen that cannot be left, so it is named
// in the log when the screen is created; the controller then skips what is missing.
#include <initializer_list>
#include <string_view>
#include <utility>

namespace engine {
class Component;
}

namespace app {

class BaseScreenView;

using ScreenElement = std::pair<std::string_view, const void*>;

// Logs "Screen element missing -> <object path>.<field>" for each element that is null.
void ReportMissingElements(const engine::Component& view, std::initializer_list<ScreenElement> elements);
void ReportWrongView(const engine::Component& controller, std::string_view viewType);

// The screen's view taken as the controller's own view type; null, with an error line, when the
// object carries another view (or none).
template <class View>
View* ScreenViewAs(BaseScreenView* view, const engine::Component& controller, std::string_view viewType) {
  auto* typed = dynamic_cast<View*>(view);
  if (!typed) ReportWrongView(controller, viewType);
  return typed;
}

}  // namespace app
