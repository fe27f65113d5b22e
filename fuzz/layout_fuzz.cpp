// The layout loader over the UI toolkit's components: any text builds objects or gives a
// LayoutError, within the depth and expansion caps, never a crash, a hang or a leak.
#include "FuzzSupport.h"
#include "engine/Container.h"
#include "engine/MainLoop.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UiComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)fuzz::ScratchFolder();
  engine::MainLoop loop;
  engine::ComponentRegistry registry;
  engine::RegisterUiComponents(registry);
  engine::LayoutLoader loader(registry);
  loader.SetBaseFolder(fuzz::ScratchFolder());
  engine::Container container;
  try {
    loader.LoadText(fuzz::Text(data, size), "fuzz.json", loop.GetScene(), container);
    loop.Tick();
  } catch (const engine::LayoutError&) {
  }
  return 0;
}
