#include "ui/utils/UiUtilsComponents.h"

#include "ui/utils/ColorEffect.h"
#include "ui/utils/ImageAutoFit.h"
#include "ui/utils/LinkInText.h"
#include "ui/utils/SafeZoneFitter.h"

namespace app {

void RegisterUiUtilsComponents(engine::ComponentRegistry& registry) {
  registry.Register<ImageAutoFit>("ImageAutoFit");
  registry.Register<SafeZoneFitter>("SafeZoneFitter");
  registry.Register<ColorEffect>("ColorEffect");
  registry.Register<LinkInText>("LinkInText");
}

}  // namespace app
