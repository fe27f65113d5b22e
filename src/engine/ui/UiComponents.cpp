/*
 * Fills a component registry with the engine's UI types, pairing each class with a text name. It
 * keeps no state of its own: the caller passes the registry in, and one call makes the whole set
 * of entries.
 */
#include "engine/ui/UiComponents.h"

#include "engine/ui/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollIndicator.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WideRect.h"

namespace engine {

// Each name is a literal apart from the class, so renaming a class in code leaves its registered
// name unchanged, while editing the literal changes the name that lookups must use. Shared bases
// such as UiBehaviour and Selectable have no entry here; a new component needs its own line.
void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register<RectTransform>("RectTransform");
  registry.Register<Canvas>("Canvas");
  registry.Register<WideRect>("WideRect");
  registry.Register<UiSystem>("UiSystem");
  registry.Register<Image>("Image");
  registry.Register<Label>("Label");
  registry.Register<LocalizedText>("LocalizedText");
  registry.Register<Button>("Button");
  registry.Register<Toggle>("Toggle");
  registry.Register<ToggleGroup>("ToggleGroup");
  registry.Register<ScrollRect>("ScrollRect");
  registry.Register<ScrollIndicator>("ScrollIndicator");
  registry.Register<RectMask>("RectMask");
  registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  registry.Register<LayoutElement>("LayoutElement");
  registry.Register<ContentSizeFitter>("ContentSizeFitter");
  registry.Register<HorizontalScrollSnap>("HorizontalScrollSnap");
  registry.Register<BoxCollider>("BoxCollider");
}

}  // namespace engine
