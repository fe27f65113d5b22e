// The renderer's texture caches stay within their byte budget by letting the least recently drawn
// pictures go, and never drop what the current frame draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/MainLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiSystem.h"
#include "host/Host.h"
#include "support/TempDir.h"

namespace {

constexpr int Side = 100;  // 100 x 100 pictures: 40,000 bytes each as textures
constexpr std::size_t PictureBytes = Side * Side * 4;

struct TextureCacheTest : testing::Test {
  TextureCacheTest() {
    std::filesystem::create_directories(temp / "images");
    for (const char* name : {"a", "b", "c"}) {
      host::Picture picture = host::Picture::Blank(Side, Side);
      picture.SavePng(temp / "images" / (std::string(name) + ".png"));
    }
    root.AddComponent<engine::UiSystem>();
    engine::SceneObject& canvas = engine::CreateUiObject(root, "Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SpriteLibrary sprites(temp.Path());
    float x = 0;
    for (const char* name : {"a", "b", "c"}) {
      engine::SceneObject& object = engine::CreateUiObject(canvas, name);
      auto* rect = object.GetComponent<engine::RectTransform>();
      rect->SetAnchors({0, 0}, {0, 0});
      rect->SetPivot({0, 0});
      rect->SetAnchoredPosition({x, 0});
      rect->SetSizeDelta({Side, Side});
      object.AddComponent<engine::Image>().SetSprite(sprites.Get(name));
      x += 200;
    }
    host.Attach(loop, [this](const std::string& relative) { return temp / relative; });
  }
  ~TextureCacheTest() override { host.Detach(); }

  // Draws one frame showing only the named pictures.
  void DrawOnly(std::initializer_list<const char*> shown) {
    for (const char* name : {"a", "b", "c"}) {
      bool on = std::find_if(shown.begin(), shown.end(), [&](const char* s) { return std::string(s) == name; }) != shown.end();
      root.Find(std::string("Canvas/") + name)->SetActive(on);
    }
    loop.Tick();
    host.Renderer().DrawScene(engine::UiSystem::Instance());
    host.Renderer().EndFrame();
  }

  testsupport::TempDir temp;
  host::Host host{host::HostOptions{}};
  engine::MainLoop loop;
  engine::SceneObject& root = loop.GetScene().Root();
};

TEST_F(TextureCacheTest, LeastRecentlyDrawnPicturesGoWhenTheBudgetIsExceeded) {
  host::UiRenderer& renderer = host.Renderer();
  // Room for three pictures; each drawn picture also keeps a copy composed at its drawn size.
  renderer.SetTextureBudget(3 * PictureBytes);

  DrawOnly({"a", "b"});
  EXPECT_EQ(renderer.CachedPictureCount(), 2u);
  EXPECT_GE(renderer.CachedTextureBytes(), 2 * PictureBytes);

  // A third picture: one of the two that are no longer drawn goes, the drawn one stays.
  DrawOnly({"c"});
  EXPECT_EQ(renderer.CachedPictureCount(), 2u);
  EXPECT_LE(renderer.CachedTextureBytes(), renderer.TextureBudget());

  // Over and over: the cache never grows past the budget.
  for (int round = 0; round < 5; ++round) {
    DrawOnly({"a"});
    DrawOnly({"b"});
    DrawOnly({"c"});
    EXPECT_LE(renderer.CachedTextureBytes(), renderer.TextureBudget()) << "round " << round;
  }

  // A frame that needs more than the budget keeps everything it draws.
  renderer.SetTextureBudget(PictureBytes);
  DrawOnly({"a", "b", "c"});
  EXPECT_EQ(renderer.CachedPictureCount(), 3u);
  // And gives back what it no longer draws on the next frame.
  DrawOnly({"a"});
  EXPECT_EQ(renderer.CachedPictureCount(), 1u);
}

}  // namespace
