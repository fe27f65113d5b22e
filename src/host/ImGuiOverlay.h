#pragma once
// The overlay facade over Dear ImGui. Each frame runs the overlay pass once per overlay event, as
// the immediate-mode overlay of a phone platform would: a layout event, one key-down event per
// typed character, one per key event and per pointer press or release, then the repaint event.
// Only the repaint pass draws (into ImGui's foreground draw list); the other passes let the
// application read CurrentEvent(), and a focused text field applies its key there. The text field
// edits itself from the engine's input snapshot, so the window and headless runs behave the same
// and automation flows type into it like a user.
#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Overlay.h"

struct ImGuiContext;

namespace engine {
class MainLoop;
class Input;
}  // namespace engine

namespace host {

class ImGuiOverlay final : public engine::OverlayUi {
 public:
  // `font` is used when it exists, else ImGui's built-in font.
  ImGuiOverlay(SDL_Renderer* renderer, const std::filesystem::path& font);
  ~ImGuiOverlay() override;
  ImGuiOverlay(const ImGuiOverlay&) = delete;
  ImGuiOverlay& operator=(const ImGuiOverlay&) = delete;

  // Runs every overlay pass of this frame; the draw data is ready afterwards.
  void RunFrame(engine::MainLoop& loop, engine::Vec2 screenSize);
  // Draws the last frame's overlay onto the renderer's target.
  void Render();
  // A digest of the last frame's draw data (what Render() would paint).
  std::uint64_t DrawSignature() const;
  // The window pixels Render() may paint: the union of its clip rectangles (empty when it paints nothing).
  SDL_Rect DrawBounds() const;

  // The text field that has the keyboard focus ("" when none); only a field drawn in the last
  // repaint pass keeps it.
  const std::string& FocusedControl() const { return focused; }

  float ScreenWidth() const override { return screen.x; }
  float ScreenHeight() const override { return screen.y; }
  engine::OverlayBoxStyle DefaultBoxStyle() const override;
  void Box(const engine::OverlayRect& rect, const engine::OverlayBoxStyle& style) override;
  engine::Vec2 BeginScrollView(const engine::OverlayRect& position, engine::Vec2 scroll,
                               const engine::OverlayRect& content) override;
  void EndScrollView() override;
  void Label(const engine::OverlayRect& rect, std::string_view text) override;
  float LabelHeight(float width, std::string_view text) const override;
  void SetNextControlName(std::string_view name) override;
  std::string TextField(const engine::OverlayRect& rect, const std::string& text) override;
  void FocusControl(std::string_view name) override;
  void SetBackgroundColor(engine::Color color) override;
  const engine::OverlayEvent& CurrentEvent() const override { return event; }

 private:
  struct ScrollFrame {
    engine::Vec2 origin;  // screen position of the content's top-left corner
    engine::OverlayRect clip;
  };
  bool Drawing() const { return event.type == engine::OverlayEventType::Repaint; }
  engine::OverlayRect ToScreen(const engine::OverlayRect& rect) const;
  SDL_Texture* TextureOf(const std::shared_ptr<engine::OverlayTexture>& texture);
  void RunPass(engine::MainLoop& loop, engine::OverlayEvent passEvent);

  SDL_Renderer* renderer;
  ImGuiContext* context = nullptr;
  // Rasterises the font atlas while the application starts; joined before the first frame uses it.
  std::thread atlasBuild;
  engine::Vec2 screen;
  engine::OverlayEvent event;
  const engine::Input* input = nullptr;
  std::vector<ScrollFrame> scrolls;
  engine::Color background = engine::Color::White();
  std::string nextName;
  int unnamedFields = 0;
  std::string focused;
  bool focusedDrawn = false;
  std::size_t caret = std::string::npos;
  struct CachedTexture {
    std::weak_ptr<engine::OverlayTexture> source;
    SDL_Texture* texture;
  };
  std::map<const engine::OverlayTexture*, CachedTexture> textures;
};

}  // namespace host
