/*
 * Writes layout mistakes to the error log and returns normally, so the caller carries on with what
 * it has.
 */
#include "framework/ScreenElements.h"

#include <string>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace app {

void ReportMissingElements(const engine::Component& view, std::initializer_list<ScreenElement> elements) {
  for (const auto& [name, element] : elements) {
    // Null elements are logged one by one, so a single pass names every gap.
    if (!element) engine::Log::Error("Screen element missing -> " + view.Object().Path() + "." + std::string(name));
  }
}

void ReportWrongView(const engine::Component& controller, std::string_view viewType) {
  engine::Log::Error("Screen controller without a " + std::string(viewType) + " on '" + controller.Object().Path() + "'");
}

}  // namespace app
