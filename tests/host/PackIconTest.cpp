// Pack icons from the game folder: a good pack_icon.png is drawn scaled into its element; a
// missing, hostile, broken or oversized one draws the default pack picture in its place, with one
// warning, and an unchanged file is read and decoded once however often its sprite is made again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiSystem.h"
#include "host/Host.h"
#include "platform/GameLibrary.h"
#include "support/GameFolders.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

namespace {

const engine::Color Red{1, 0, 0, 1};
const engine::Color Blue{0, 0, 1, 1};  // the default pack picture here

void SolidPng(const std::filesystem::path& file, int side, engine::Color color) {
  host::Picture picture = host::Picture::Blank(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) picture.Set(x, y, color);
  picture.SavePng(file);
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A PNG signature and header claiming a picture far larger than any icon, in a small file.
std::string HugePngHeader() {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  bytes += std::string("\0\0\0\x0dIHDR", 8);
  bytes += std::string("\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x06\x00\x00\x00", 13);  // 100000 x 100000
  bytes += std::string(4, '\0');
  return bytes;
}

struct IconCase {
  const char* name;
  std::function<void(const std::filesystem::path& icon)> make;  // puts (or not) the pack's icon
  engine::Color shown;
  const char* warning;  // a part of the one warning, or nullptr for none
};

std::vector<IconCase> Cases() {
  return {
      {"good", [](const auto& icon) { SolidPng(icon, 64, Red); }, Red, nullptr},
      {"missing", [](const auto&) {}, Blue, "No such file"},
      {"named pipe", [](const auto& icon) { ASSERT_EQ(::mkfifo(icon.c_str(), 0600), 0); }, Blue, "regular"},
      {"corrupt", [](const auto& icon) { WriteBytes(icon, "\x89PNG\r\n\x1a\nthis is no picture at all, only words"); }, Blue,
       "not a PNG"},
      {"broken data", [](const auto& icon) {
         std::string bytes = HugePngHeader();
         bytes.replace(16, 8, std::string("\0\0\0\x40\0\0\0\x40", 8));  // 64 x 64, then nothing decodable
         WriteBytes(icon, bytes + "garbage");
       },
       Blue, "Picture cannot be loaded"},
      {"oversized file",
       [](const auto& icon) { testsupport::MakeHostile(testsupport::Hostile::Oversized, icon, engine::OutsidePictureLimit); }, Blue,
       "Picture cannot be loaded"},
      {"huge picture", [](const auto& icon) { WriteBytes(icon, HugePngHeader()); }, Blue, "not an icon's"},
  };
}

struct PackIconTest : testing::Test {
  PackIconTest() {
    std::filesystem::create_directories(temp / "images");
    SolidPng(temp / "images" / "pack_default.png", 32, Blue);
    root.AddComponent<engine::UiSystem>();
    canvas.AddComponent<engine::Canvas>();
    host.Attach(loop, [this](const std::string& relative) { return temp / relative; });
  }
  ~PackIconTest() override { host.Detach(); }

  engine::Image& AddIcon(const std::string& name, float x, std::shared_ptr<engine::Sprite> sprite, engine::SceneObject* parent = nullptr) {
    engine::SceneObject& object = engine::CreateUiObject(parent ? *parent : canvas, name);
    auto* rect = object.GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({x, 0});
    rect->SetSizeDelta({Side, Side});
    auto& image = object.AddComponent<engine::Image>();
    image.SetSprite(std::move(sprite));
    return image;
  }

  host::Picture Frame() {
    loop.Tick();
    return host.Capture();
  }

  // The pixel at a canvas position (origin bottom-left, the canvas scaled to the window's width).
  static engine::Color At(const host::Picture& frame, float x, float y) {
    float scale = static_cast<float>(frame.width) / 1080.0f;
    return frame.At(static_cast<int>(x * scale), frame.height - 1 - static_cast<int>(y * scale));
  }
  static bool Near(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f && a.a > 0.95f;
  }

  static constexpr float Side = 120;  // the list row's icon rectangle
  testsupport::TempDir temp;
  host::Host host{host::HostOptions{}};
  engine::MainLoop loop;
  engine::SceneObject& root = loop.GetScene().Root();
  engine::SceneObject& canvas = engine::CreateUiObject(root, "Canvas");
};

TEST_F(PackIconTest, EachIconOrTheDefaultPictureIsDrawnWithOneWarningForAFault) {
  testsupport::GameFolder game(temp / "com.mojang");
  std::vector<IconCase> cases = Cases();
  std::vector<std::filesystem::path> icons;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::filesystem::path folder = game.AddPack({.folder = "Pack" + std::to_string(i), .uuid = "00000000-0000-4000-8000-00000000000" + std::to_string(i),
                                                 .name = cases[i].name});
    icons.push_back(folder / "pack_icon.png");
    cases[i].make(icons.back());
  }
  // The library knows a pack's icon only when it is a regular file there.
  platform::GameLibrary library(game.Root(), temp / "private");
  library.Scan();
  EXPECT_EQ(library.FindPack("good").icon, icons[0]);
  EXPECT_TRUE(library.FindPack("named pipe").icon.empty());

  engine::SpriteLibrary sprites(temp.Path());
  std::shared_ptr<engine::Sprite> fallback = sprites.Get("pack_default");
  engine::LogCapture log;
  for (std::size_t i = 0; i < cases.size(); ++i) AddIcon(cases[i].name, static_cast<float>(i) * 140, engine::OutsidePicture(icons[i], *fallback));
  host::Picture frame = Frame();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    float x = static_cast<float>(i) * 140;
    // Scaled to fill the element: its corners and its middle all show the picture, and next to it
    // nothing is drawn.
    for (auto [px, py] : {std::pair{x + 4, 4.0f}, std::pair{x + 60, 60.0f}, std::pair{x + 114, 114.0f}}) {
      EXPECT_TRUE(Near(At(frame, px, py), cases[i].shown)) << "at " << px << "," << py;
    }
    EXPECT_FALSE(Near(At(frame, x + 60, 130), cases[i].shown));
    if (cases[i].warning) {
      EXPECT_EQ(log.Count(icons[i].string()), 1u);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, cases[i].warning));
    } else {
      EXPECT_EQ(log.Count(icons[i].string()), 0u);
    }
  }
  // Drawn again, and with sprites made again for the same files (a rescan): nothing is read anew
  // and nothing more is logged.
  std::size_t reads = host.Renderer().OutsideReads();
  EXPECT_EQ(reads, cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i)
    root.Find(std::string("Canvas/") + cases[i].name)->GetComponent<engine::Image>()->SetSprite(engine::OutsidePicture(icons[i], *fallback));
  library.Rescan();
  Frame();
  EXPECT_EQ(host.Renderer().OutsideReads(), reads);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_LE(log.Count(icons[i].string()), 1u);
}

TEST_F(PackIconTest, AChangedIconIsReadAgainAndAPictureNotInViewIsNeverRead) {
  std::filesystem::path icon = temp / "pack_icon.png";
  SolidPng(icon, 16, Red);
  std::filesystem::path away = temp / "away.png";
  SolidPng(away, 16, Red);
  std::shared_ptr<engine::Sprite> fallback = engine::SpriteLibrary(temp.Path()).Get("pack_default");
  // A list's viewport: what is scrolled out of it is not drawn, so its icon is not read.
  engine::SceneObject& viewport = engine::CreateUiObject(canvas, "Viewport");
  auto* area = viewport.GetComponent<engine::RectTransform>();
  area->SetAnchors({0, 0}, {0, 0});
  area->SetPivot({0, 0});
  area->SetSizeDelta({400, 400});
  viewport.AddComponent<engine::RectMask>();
  engine::Image& shown = AddIcon("shown", 0, engine::OutsidePicture(icon, *fallback), &viewport);
  AddIcon("away", 600, engine::OutsidePicture(away, *fallback), &viewport);
  Frame();
  EXPECT_EQ(host.Renderer().OutsideReads(), 1u);

  SolidPng(icon, 16, Blue);
  std::filesystem::last_write_time(icon, std::filesystem::last_write_time(icon) + std::chrono::seconds(5));
  shown.SetSprite(engine::OutsidePicture(icon, *fallback));
  host::Picture frame = Frame();
  EXPECT_EQ(host.Renderer().OutsideReads(), 2u);
  EXPECT_TRUE(Near(At(frame, 60, 60), Blue));
}

}  // namespace
