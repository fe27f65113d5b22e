// Host costs: one headless frame of a full 1080 x 1920 screen with 50 pictures and 50 labels
// (layout, render, read back). The program's start-up is measured in app_bench.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/MainLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiSystem.h"
#include "host/Host.h"

namespace {

// A 64 x 64 picture with a 16-pixel border, written once for the sliced images.
std::filesystem::path WritePanelPicture() {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "modbay-host-bench";
  std::filesystem::create_directories(folder / "images");
  host::Picture picture = host::Picture::Blank(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The edge covers 0 to 15 and 48 to 63 on both axes, which leaves a 32 x 32 middle; its 16
      // pixels must match the border given to Resolve() below.
      bool edge = x < 16 || x >= 48 || y < 16 || y >= 48;
      picture.Set(x, y, edge ? engine::Color{0.15f, 0.45f, 0.8f, 1} : engine::Color{0.9f, 0.9f, 0.8f, 1});
    }
  }
  picture.SavePng(folder / "images" / "panel.png");
  return folder;
}

void BM_HeadlessFullScreenFrame(benchmark::State& state) {
  bool changingText = state.range(0) != 0;
  std::filesystem::path assets = WritePanelPicture();
  host::HostOptions options;
  options.width = 1080;
  options.height = 1920;
  host::Host host(options);
  engine::MainLoop loop;
  engine::SceneObject& root = loop.GetScene().Root();
  root.AddComponent<engine::UiSystem>();
  engine::SceneObject& canvasObject = engine::CreateUiObject(root, "Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  engine::SpriteLibrary sprites(assets);
  auto panel = sprites.Resolve({{"texture", "panel"}, {"border", {16, 16, 16, 16}}});
  std::vector<engine::Label*> labels;
  for (int i = 0; i < 50; ++i) {
    // Five columns of 216 and ten rows of 192 fill 1080 x 1920, with a margin of 8. Item 7 is
    // column 2, row 1, so it sits at (440, 200); item 49 at (872, 1736) ends at (1072, 1912),
    // still on the screen.
    float x = static_cast<float>(i % 5) * 216 + 8, y = static_cast<float>(i / 5) * 192 + 8;
    engine::SceneObject& item = engine::CreateUiObject(canvasObject, "Item" + std::to_string(i));
    auto* rect = item.GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({x, y});
    rect->SetSizeDelta({200, 176});
    auto& image = item.AddComponent<engine::Image>();
    image.SetSprite(panel);
    image.SetType(engine::ImageType::Sliced);
    engine::SceneObject& text = engine::CreateUiObject(item, "Text");
    auto* textRect = text.GetComponent<engine::RectTransform>();
    textRect->SetAnchors({0, 0}, {1, 1});
    // The anchors span the whole item, so the size is relative to it: 200 x 176 less 24 each way
    // leaves 176 x 152 for the text.
    textRect->SetSizeDelta({-24, -24});
    auto& label = text.AddComponent<engine::Label>();
    label.SetText("Mod <b>" + std::to_string(i) + "</b> with a longer name that wraps");
    label.SetFontSize(30);
    labels.push_back(&label);
  }
  // The resolver holds `assets` by reference, so the path has to outlive the attachment.
  host.Attach(loop, [&](const std::string& relative) { return assets / relative; });
  // One frame and one capture run untimed, which keeps first-time work out of the measured frames.
  loop.Tick();
  host.Capture();
  int frame = 0;
  for (auto _ : state) {
    // With argument 0 the texts stay as they were set above; with 1 every label gets new text
    // before the tick, so the gap between the two results is the cost of changing text.
    if (changingText) {
      for (engine::Label* label : labels) label->SetText("Downloads: " + std::to_string(frame * 50 + (label - labels[0])));
    }
    loop.Tick();
    // The capture belongs to the timed part, since reading the picture back is among the costs
    // measured.
    host::Picture picture = host.Capture();
    benchmark::DoNotOptimize(picture.pixels.data());
    ++frame;
  }
  // `loop` is declared after `host` and so destroyed first; detaching here happens while both
  // still exist.
  host.Detach();
}
BENCHMARK(BM_HeadlessFullScreenFrame)->ArgName("changingText")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
