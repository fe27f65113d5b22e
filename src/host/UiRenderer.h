#pragma once
// Draws the UI tree with an SDL renderer (the window's, or a software one on an offscreen surface
// for headless runs, through the same code): images with tint and nine-slice, labels through
// SDL_ttf with their rich-text runs, clipping of masked parts, the canvas scale. It also paints the
// overlay layers above the canvas. Textures are cached (pictures by file, rendered text runs,
// pictures composed at their drawn size) within a byte budget: text and composed pictures go when
// they have not been drawn for a while, and whenever the caches together hold more than the budget
// the least recently drawn textures go first, so pages left behind give their pictures back.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "engine/ui/UiSystem.h"
#include "host/FontCache.h"
#include "host/OverlayLayers.h"

namespace host {

class UiRenderer final : public OverlayPainter {
 public:
  // Finds a sprite's texture file (relative to the packaged data) on disk; empty when missing.
  using FileResolver = std::function<std::filesystem::path(const std::string& relative)>;

  UiRenderer(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts, FileResolver resolveFile);
  ~UiRenderer() override;
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void SetFileResolver(FileResolver resolver) { resolveFile = std::move(resolver); }
  void SetClearColor(engine::Color color) { clearColor = color; }

  // Clears the target and draws every item of the UI system (none when it is null).
  void DrawScene(const engine::UiSystem* ui);
  // Ends a frame: text textures not drawn for a while are released, and the least recently drawn
  // textures while the caches hold more than the budget (never one drawn in this frame).
  void EndFrame();
  void SetTextureBudget(std::size_t bytes) { textureBudget = bytes; }
  std::size_t TextureBudget() const { return textureBudget; }
  static constexpr std::size_t DefaultTextureBudget = 16u << 20;
  // Bytes of pixels the caches hold now (4 per pixel).
  std::size_t CachedTextureBytes() const;
  std::size_t CachedPictureCount() const { return pictures.size(); }

  // OverlayPainter, in window pixels.
  engine::Vec2 ScreenSize() const override;
  void FillRect(const engine::OverlayRect& rect, engine::Color color) override;
  void FrameRect(const engine::OverlayRect& rect, engine::Color color, float thickness) override;
  void Text(const engine::OverlayRect& rect, std::string_view utf8, float pixelSize, engine::Color color,
            engine::TextAnchor alignment, bool bold) override;

  std::size_t CachedTextCount() const { return texts.size(); }

 private:
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;
  };
  // Source and destination edges of the three columns and rows of a picture (a simple picture
  // uses only the middle ones); destinations relative to the drawn rectangle's corner.
  struct Slices {
    std::array<float, 4> sx, sy, dx, dy;
    bool fillCenter = true;
  };
  struct PreparedTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;
  };
  void TrimToBudget();
  void DrawImage(const engine::DrawItem& item, const engine::Canvas& canvas);
  static Slices SlicesOf(const engine::Image& image, const engine::Rect& src, const engine::Rect& screen, float scale);
  void DrawSlices(SDL_Texture* texture, const Slices& slices, float x, float y);
  // The picture composed at its drawn size, cached; null when the renderer cannot do that.
  SDL_Texture* PreparedPicture(SDL_Texture* source, const std::string& name, const Slices& slices, int width, int height);
  void DrawLabel(const engine::DrawItem& item, const engine::Canvas& canvas);
  SDL_Texture* PictureTexture(const std::string& relative);
  // The run in its colour (alpha aside), cached.
  const TextTexture* RenderText(const std::string& text, int pixelSize, bool bold, engine::Color color);
  void DrawText(const TextTexture& text, float x, float y, float alpha);

  SDL_Renderer* renderer;
  std::shared_ptr<FontCache> fonts;
  FileResolver resolveFile;
  engine::Color clearColor{0, 0, 0, 1};
  std::map<std::string, PreparedTexture, std::less<>> pictures;
  std::set<std::string, std::less<>> missingPictures;
  std::map<std::tuple<std::string, int, bool, std::uint32_t>, TextTexture> texts;
  std::map<std::string, PreparedTexture> prepared;
  std::uint64_t frame = 0;
  std::size_t textureBudget = DefaultTextureBudget;
};

}  // namespace host
