#include "host/UiRenderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace host {
namespace {

// Text textures not drawn for this many frames are released.
constexpr std::uint64_t TextKeepFrames = 120;

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void SetDrawColor(SDL_Renderer* renderer, engine::Color c) {
  SDL_SetRenderDrawColor(renderer, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
}

void Modulate(SDL_Texture* texture, engine::Color c) {
  SDL_SetTextureColorMod(texture, Channel(c.r), Channel(c.g), Channel(c.b));
  SDL_SetTextureAlphaMod(texture, Channel(c.a));
}

SDL_FRect ToFRect(const engine::Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Whole pixels for the clip: rounding both edges keeps neighbouring clips seamless and never
// lets a clipped element paint a pixel outside its viewport's own rounded area.
SDL_Rect ClipPixels(const engine::Rect& r) {
  int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  int x1 = static_cast<int>(std::lround(r.x + r.width)), y1 = static_cast<int>(std::lround(r.y + r.height));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

UiRenderer::UiRenderer(SDL_Renderer* target, std::shared_ptr<FontCache> fontCache, FileResolver resolver)
    : renderer(target), fonts(std::move(fontCache)), resolveFile(std::move(resolver)) {}

UiRenderer::~UiRenderer() {
  for (auto& [name, texture] : pictures) SDL_DestroyTexture(texture);
  for (auto& [key, text] : texts) SDL_DestroyTexture(text.texture);
}

engine::Vec2 UiRenderer::ScreenSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void UiRenderer::DrawScene(const engine::UiSystem* ui) {
  ++frame;
  SDL_RenderSetClipRect(renderer, nullptr);
  SetDrawColor(renderer, clearColor);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  if (!ui) return;
  ui->ForEachDrawItem([this](const engine::DrawItem& item) {
    if (!item.canvas || item.color.a <= 0) return;
    if (item.clipped) {
      SDL_Rect clip = ClipPixels(item.canvas->CanvasToScreen(item.clipRect));
      if (clip.w <= 0 || clip.h <= 0) return;
      SDL_RenderSetClipRect(renderer, &clip);
    } else {
      SDL_RenderSetClipRect(renderer, nullptr);
    }
    if (item.image) {
      DrawImage(item, *item.canvas);
    } else if (item.label) {
      DrawLabel(item, *item.canvas);
    }
  });
  SDL_RenderSetClipRect(renderer, nullptr);
}

void UiRenderer::EndFrame() {
  for (auto it = texts.begin(); it != texts.end();) {
    if (frame - it->second.lastUsed > TextKeepFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = texts.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* UiRenderer::PictureTexture(const std::string& relative) {
  auto it = pictures.find(relative);
  if (it != pictures.end()) return it->second;
  if (missingPictures.contains(relative)) return nullptr;
  std::filesystem::path file = resolveFile ? resolveFile(relative) : std::filesystem::path(relative);
  SDL_Texture* texture = file.empty() ? nullptr : IMG_LoadTexture(renderer, file.c_str());
  if (!texture) {
    // Logged once; the element is drawn without its picture from then on.
    engine::Log::Warning("Picture cannot be loaded -> " + relative + (file.empty() ? "" : std::string(" (") + IMG_GetError() + ")"));
    missingPictures.insert(relative);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  pictures.emplace(relative, texture);
  return texture;
}

void UiRenderer::DrawImage(const engine::DrawItem& item, const engine::Canvas& canvas) {
  const engine::Image& image = *item.image;
  const auto& sprite = image.GetSprite();
  SDL_Texture* texture = sprite && !sprite->texture.empty() ? PictureTexture(sprite->texture) : nullptr;
  if (!texture) {
    if (sprite) return;  // a missing picture shows nothing rather than a block of colour
    SetDrawColor(renderer, item.color);
    SDL_FRect dst = ToFRect(canvas.CanvasToScreen(item.worldRect));
    SDL_RenderFillRectF(renderer, &dst);
    return;
  }
  Modulate(texture, item.color);
  engine::Rect src = sprite->rect;
  if (src.width <= 0 || src.height <= 0) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    src = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  }
  engine::Rect screen = canvas.CanvasToScreen(image.IsSliced() ? item.worldRect : image.DrawRect());
  if (!image.IsSliced()) {
    SDL_Rect s{static_cast<int>(src.x), static_cast<int>(src.y), static_cast<int>(src.width), static_cast<int>(src.height)};
    SDL_FRect d = ToFRect(screen);
    SDL_RenderCopyF(renderer, texture, &s, &d);
    return;
  }
  // Nine-slice: sprite pixels are canvas units, so the corners keep their size times the canvas
  // scale; a rectangle smaller than both borders shrinks them in proportion.
  const engine::SpriteBorder& b = sprite->border;
  float scale = canvas.ScaleFactor();
  float dl = b.left * scale, dr = b.right * scale, dt = b.top * scale, db = b.bottom * scale;
  if (dl + dr > screen.width && dl + dr > 0) {
    float k = screen.width / (dl + dr);
    dl *= k;
    dr *= k;
  }
  if (dt + db > screen.height && dt + db > 0) {
    float k = screen.height / (dt + db);
    dt *= k;
    db *= k;
  }
  float sx[4] = {src.x, src.x + b.left, src.x + src.width - b.right, src.x + src.width};
  float sy[4] = {src.y, src.y + b.top, src.y + src.height - b.bottom, src.y + src.height};
  float dx[4] = {screen.x, screen.x + dl, screen.x + screen.width - dr, screen.x + screen.width};
  float dy[4] = {screen.y, screen.y + dt, screen.y + screen.height - db, screen.y + screen.height};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !image.FillCenter()) continue;
      SDL_Rect s{static_cast<int>(sx[col]), static_cast<int>(sy[row]), static_cast<int>(sx[col + 1] - sx[col]),
                 static_cast<int>(sy[row + 1] - sy[row])};
      SDL_FRect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
      SDL_RenderCopyF(renderer, texture, &s, &d);
    }
  }
}

const UiRenderer::TextTexture* UiRenderer::RenderText(const std::string& text, int pixelSize, bool bold) {
  auto key = std::make_tuple(text, pixelSize, bold);
  auto it = texts.find(key);
  if (it != texts.end()) {
    it->second.lastUsed = frame;
    return &it->second;
  }
  TTF_Font* font = fonts->Get(pixelSize, bold);
  if (!font) return nullptr;
  // Rendered white once; the colour is applied as a modulation, so a colour change costs nothing.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  TextTexture entry{texture, surface->w, surface->h, frame};
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return &texts.emplace(key, entry).first->second;
}

void UiRenderer::DrawText(const TextTexture& text, float x, float y, engine::Color color) {
  Modulate(text.texture, color);
  SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(text.width), static_cast<float>(text.height)};
  SDL_RenderCopyF(renderer, text.texture, nullptr, &dst);
}

void UiRenderer::DrawLabel(const engine::DrawItem& item, const engine::Canvas& canvas) {
  const engine::Label& label = *item.label;
  const engine::TextLayout& layout = label.Layout();
  float scale = canvas.ScaleFactor();
  engine::Color tint = item.graphic ? item.graphic->Tint() : engine::Color::White();
  for (const engine::TextLine& line : layout.lines) {
    for (const engine::PlacedRun& run : line.runs) {
      if (run.text.empty()) continue;
      int pixelSize = std::max(1, static_cast<int>(std::lround(run.style.fontSize * scale)));
      const TextTexture* text = RenderText(run.text, pixelSize, run.style.bold);
      if (!text) continue;
      engine::Color color = engine::MultiplyColors(run.style.color, tint);
      if (color.a <= 0) continue;
      // The rendered run sits centred in the box the label placed it in.
      engine::Rect box = canvas.CanvasToScreen(engine::Rect{item.worldRect.x + run.rect.x, item.worldRect.y + run.rect.y,
                                                            run.rect.width, run.rect.height});
      DrawText(*text, box.x, box.y + (box.height - static_cast<float>(text->height)) / 2, color);
    }
  }
}

void UiRenderer::FillRect(const engine::OverlayRect& rect, engine::Color color) {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SetDrawColor(renderer, color);
  SDL_FRect r{rect.x, rect.y, rect.width, rect.height};
  SDL_RenderFillRectF(renderer, &r);
}

void UiRenderer::FrameRect(const engine::OverlayRect& rect, engine::Color color, float thickness) {
  float t = std::max(1.0f, thickness);
  FillRect({rect.x, rect.y, rect.width, t}, color);
  FillRect({rect.x, rect.y + rect.height - t, rect.width, t}, color);
  FillRect({rect.x, rect.y + t, t, rect.height - 2 * t}, color);
  FillRect({rect.x + rect.width - t, rect.y + t, t, rect.height - 2 * t}, color);
}

void UiRenderer::Text(const engine::OverlayRect& rect, std::string_view utf8, float pixelSize, engine::Color color,
                      engine::TextAnchor alignment, bool bold) {
  if (utf8.empty()) return;
  const TextTexture* text = RenderText(std::string(utf8), std::max(1, static_cast<int>(std::lround(pixelSize))), bold);
  if (!text) return;
  float x = rect.x + (rect.width - static_cast<float>(text->width)) * engine::HorizontalFraction(alignment);
  float y = rect.y + (rect.height - static_cast<float>(text->height)) * (1.0f - engine::VerticalFraction(alignment));
  DrawText(*text, x, y, color);
}

}  // namespace host
