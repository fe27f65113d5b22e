// UI toolkit speed: a layout pass plus a pointer raycast over a long list, loading a big layout,
// and one Tab press over a long list (the focus looks at every item the pointer could reach).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "Goal.h"

#include "engine/ComponentRegistry.h"
#include "engine/Container.h"
#include "engine/MainLoop.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"

namespace {

// A full-screen scroll list of `items` buttons with a caption each ("Mod number <i>" plus
// `captionTail`), stacked by a vertical layout; `clipped` puts the content in a masked viewport.
// The screen is set before the loop is made.
struct ScrollList {
  // Both references point into the scene of the loop passed to BuildScrollList, so a ScrollList
  // must not be used after that MainLoop is gone.
  engine::UiSystem& ui;
  engine::ScrollRect& scroll;
};

ScrollList BuildScrollList(engine::MainLoop& loop, std::int64_t items, bool clipped, const std::string& captionTail) {
  auto& ui = loop.GetScene().Root().AddComponent<engine::UiSystem>();
  engine::SceneObject& canvas = engine::CreateUiObject(loop.GetScene().Root(), "Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::SceneObject& view = engine::CreateUiObject(canvas, "Scroll");
  view.GetComponent<engine::RectTransform>()->SetAnchors({0, 0}, {1, 1});
  view.GetComponent<engine::RectTransform>()->SetSizeDelta({0, 0});
  if (clipped) view.AddComponent<engine::Image>();
  auto& scroll = view.AddComponent<engine::ScrollRect>();
  engine::SceneObject* contentParent = &view;
  // With clipping the tree is Scroll, Viewport, Content, and the scroll rect is told about the
  // viewport. Without it, Content hangs directly under Scroll and no viewport is set.
  if (clipped) {
    engine::SceneObject& viewport = engine::CreateUiObject(view, "Viewport");
    viewport.GetComponent<engine::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    viewport.GetComponent<engine::RectTransform>()->SetSizeDelta({0, 0});
    viewport.AddComponent<engine::RectMask>();
    scroll.SetViewport(viewport.GetComponent<engine::RectTransform>());
    contentParent = &viewport;
  }
  engine::SceneObject& content = engine::CreateUiObject(*contentParent, "Content");
  auto* contentRect = content.GetComponent<engine::RectTransform>();
  // Both anchors and the pivot have y = 1, so when the fitter changes the height of the content,
  // its edge on that side stays in place and the list grows away from it.
  contentRect->SetAnchors({0, 1}, {1, 1});
  contentRect->SetPivot({0.5f, 1});
  auto& group = content.AddComponent<engine::VerticalLayoutGroup>();
  group.SetSpacing(10);
  group.SetChildControlWidth(true);
  group.SetChildForceExpandWidth(true);
  // The height has to follow the items, or there would be nothing to scroll: 1,000 items of 180
  // with 999 gaps of 10 add up to 189,990 units, against a screen 1,920 high.
  content.AddComponent<engine::ContentSizeFitter>().SetVerticalFit(engine::FitMode::PreferredSize);
  scroll.SetContent(contentRect);
  for (std::int64_t i = 0; i < items; ++i) {
    engine::SceneObject& item = engine::CreateUiObject(content, "Item" + std::to_string(i));
    // The group controls the widths, so 1000 is just a starting value.
    item.GetComponent<engine::RectTransform>()->SetSizeDelta({1000, 180});
    item.AddComponent<engine::Image>();
    item.AddComponent<engine::Button>();
    engine::SceneObject& caption = engine::CreateUiObject(item, "Caption");
    caption.GetComponent<engine::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    caption.AddComponent<engine::Label>().SetText("Mod number " + std::to_string(i) + captionTail);
  }
  return {ui, scroll};
}

void LayoutAndRaycastOverList(benchmark::State& state) {
  engine::Screen() = {1080, 1920, {0, 0, 1080, 1920}};
  engine::MainLoop loop;
  auto [ui, scroll] = BuildScrollList(loop, state.range(0), false, " with a longer caption");
  // Scrolling to a normalized position depends on the content's height, so one layout pass has to
  // run first. It also keeps the first pass over the new objects out of the timed loop.
  ui.RebuildLayout();
  scroll.SetVerticalNormalizedPosition(0.5f);
  for (auto _ : state) {
    ui.RebuildLayout();
    // The point is the centre of the 1080 by 1920 screen. With the list scrolled halfway, there
    // are about as many items before it as after it.
    benchmark::DoNotOptimize(ui.Raycast({540, 960}));
  }
}
BENCHMARK(LayoutAndRaycastOverList)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Writes a layout whose "Item" template is repeated by forEach over a generated data array. The
// text therefore grows by one short record for each item, while the loader has to build the whole
// template each time.
std::string BigLayout(int items) {
  std::string data = "[";
  // The comma goes before each record but the first: two items give [{"id":0},{"id":1}].
  for (int i = 0; i < items; ++i) data += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + "}";
  data += "]";
  return R"({
    "data": {"items": )" + data + R"(},
    "templates": {"Item": {"params": ["id"], "object": {
      "name": "Item${id}", "rect": {"anchors": "topStretch", "sizeDelta": [0, 180]},
      "components": [{"type": "Image", "color": "#202020"}, {"type": "Button",
                      "onClick": [{"target": "Ui", "method": "NextPanel"}]}],
      "children": [
        {"name": "Icon", "rect": {"anchors": "left", "sizeDelta": [160, 160]}, "components": [{"type": "Image"}]},
        {"name": "Title", "components": [{"type": "Label", "text": "Mod ${id}", "fontSize": 48, "bold": true}]},
        {"name": "Description", "components": [{"type": "Label", "text": "About mod ${id}", "wrap": true}]},
        {"name": "Badge", "active": false, "components": [{"type": "Image"}]}
      ]}}},
    "objects": [{"name": "Ui", "components": [{"type": "Canvas"}, {"type": "HorizontalScrollSnap"}], "children": [
      {"name": "Content", "components": [{"type": "VerticalLayoutGroup"}],
       "children": [{"template": "Item", "forEach": "items"}]}]}]
  })";
}

void LoadLayout(benchmark::State& state) {
  engine::ComponentRegistry registry;
  engine::RegisterUiComponents(registry);
  // The argument counts scene objects, not items. Each item expands to five (itself, Icon, Title,
  // Description and Badge), so 5000 gives 1,000 items, plus the Ui and Content objects around
  // them.
  const std::string text = BigLayout(static_cast<int>(state.range(0)) / 5);
  for (auto _ : state) {
    // Each turn loads into a new loop and container, so no objects from the turn before add to the
    // work. Making them is part of the measured time.
    engine::MainLoop loop;
    engine::Container container;
    engine::LayoutLoader loader(registry);
    loader.LoadText(text, "big.json", loop.GetScene(), container);
    // Clearing here keeps the removal of the loaded objects out of the figure; the loop's own
    // destructor, which is timed, then finds the scene already cleared.
    state.PauseTiming();
    loop.GetScene().Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(LoadLayout)->Arg(5000)->Unit(benchmark::kMillisecond);

// A Tab press goes through every item of the list, most of them scrolled away; it must take less
// than a frame at 60 frames a second.
void TabOverLongList(benchmark::State& state) {
  engine::Screen() = {1080, 1920, {0, 0, 1080, 1920}};
  engine::MainLoop loop;
  // The ScrollList is a temporary, but its ui member is a reference to a component in the scene,
  // so the reference taken here stays valid as long as the loop.
  auto& ui = BuildScrollList(loop, state.range(0), true, "").ui;
  ui.RebuildLayout();
  engine::KeyEvent tab{engine::KeyCode::Tab, true, 0};
  double seconds = 0;
  std::int64_t presses = 0;
  for (auto _ : state) {
    // The goal needs a figure of its own, so the key handling is timed separately here, without
    // the loop's other work.
    auto start = std::chrono::steady_clock::now();
    ui.Focus().HandleKey(tab);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++presses;
    benchmark::DoNotOptimize(ui.Focus().Focused());
  }
  // The figure is the mean, not the worst press: 2 seconds over 400 presses would give 5 ms,
  // within the limit of 16.
  benchgoal::AtMost(state, "tab_press_ms", seconds / static_cast<double>(presses) * 1000, "ms", 16);
}
BENCHMARK(TabOverLongList)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
