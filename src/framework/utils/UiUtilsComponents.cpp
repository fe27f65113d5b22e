/*
 * Ties four component classes to names spelled like the classes; OverlappableItem and the static
 * helper classes are not components, so they have no entry here.
 */
#include "framework/utils/UiUtilsComponents.h"

#include "framework/utils/ColorEffect.h"
#include "framework/utils/ImageAutoFit.h"
#include "framework/utils/LinkInText.h"
#include "framework/utils/SafeZoneFitter.h"

namespace app {

void RegisterUiUtilsComponents(engine::ComponentRegistry& registry) {
  registry.Register<ImageAutoFit>("ImageAutoFit");
  registry.Register<SafeZoneFitter>("SafeZoneFitter");
  registry.Register<ColorEffect>("ColorEffect");
  registry.Register<LinkInText>("LinkInText");
}

}  // namespace app
