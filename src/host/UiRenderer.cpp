/*
 * Paints a frame in steps that share one counter: DrawScene advances it and draws the UI items,
 * overlay calls may paint on top, and EndFrame drops old textures. Cache lookups stamp the texture
 * they return with the counter, and both the age check and the budget trim compare those stamps.
 * An image goes from its file texture to a copy composed at the drawn size, or straight to the
 * target when there is no such copy. Label runs and overlay text share one text cache. Overlays
 * belong before EndFrame, so that their text counts as drawn in this frame.
 */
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

// Text and prepared pictures not drawn for this many frames are released.
constexpr std::uint64_t KeepFrames = 120;

// Clamped before the conversion, since a tint outside 0..1 would not fit a byte; 0.5 gives 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void SetDrawColor(SDL_Renderer* renderer, engine::Color c) {
  SDL_SetRenderDrawColor(renderer, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
}

// The modulation stays on the texture until it is set again, so code that draws a shared texture
// sets it before each copy.
void Modulate(SDL_Texture* texture, engine::Color c) {
  SDL_SetTextureColorMod(texture, Channel(c.r), Channel(c.g), Channel(c.b));
  SDL_SetTextureAlphaMod(texture, Channel(c.a));
}

// An opaque fill needs no blending, and SDL fills without blending many times faster.
void FillRectF(SDL_Renderer* renderer, const SDL_FRect& rect, engine::Color c) {
  SDL_SetRenderDrawBlendMode(renderer, c.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SetDrawColor(renderer, c);
  SDL_RenderFillRectF(renderer, &rect);
}

// Packs red, green and blue into the text cache key: (1, 0.5, 0) gives 0xFF8000. Alpha is left out
// so that a fading text keeps using one texture.
std::uint32_t OpaqueRgb(engine::Color c) {
  return static_cast<std::uint32_t>(Channel(c.r)) << 16 | static_cast<std::uint32_t>(Channel(c.g)) << 8 | Channel(c.b);
}

SDL_FRect ToFRect(const engine::Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Whole pixels for the clip: rounding both edges keeps neighbouring clips seamless and never
// lets a clipped element paint a pixel outside its viewport's own rounded area.
SDL_Rect ClipPixels(const engine::Rect& r) {
  // A clip from 10.4 with width 20.3 ends at 30.7 and covers pixels 10 to 31, a width of 21. A
  // neighbour that begins at 30.7 also rounds to 31, so there is no gap or overlap; rounding the
  // width by itself would give 20 and leave one.
  int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  int x1 = static_cast<int>(std::lround(r.x + r.width)), y1 = static_cast<int>(std::lround(r.y + r.height));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

UiRenderer::UiRenderer(SDL_Renderer* target, std::shared_ptr<FontCache> fontCache, FileResolver resolver)
    : renderer(target), fonts(std::move(fontCache)), resolveFile(std::move(resolver)) {}

// The renderer is borrowed and not destroyed here, but it must still exist at this point:
// destroying an SDL renderer frees its textures too, and these calls would then get dead pointers.
UiRenderer::~UiRenderer() {
  for (auto& [name, picture] : pictures) SDL_DestroyTexture(picture.texture);
  for (auto& [key, text] : texts) SDL_DestroyTexture(text.texture);
  for (auto& [key, picture] : prepared) SDL_DestroyTexture(picture.texture);
}

engine::Vec2 UiRenderer::ScreenSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void UiRenderer::DrawScene(const engine::UiSystem* ui) {
  // Advanced before anything is drawn, so that each texture used from here to EndFrame carries
  // this frame's number and is kept by the trim.
  ++frame;
  SDL_RenderSetClipRect(renderer, nullptr);
  SetDrawColor(renderer, clearColor);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  if (!ui) return;
  ui->ForEachDrawItem([this](const engine::DrawItem& item) {
    // A fully transparent item is dropped before its picture or text is looked up, so it does not
    // refresh the cache stamps either.
    if (!item.canvas || item.color.a <= 0) return;
    if (item.clipped) {
      // The clip rectangle is in canvas units and has to be converted; an empty result means that
      // nothing of the item can show.
      SDL_Rect clip = ClipPixels(item.canvas->CanvasToScreen(item.clipRect));
      if (clip.w <= 0 || clip.h <= 0) return;
      SDL_RenderSetClipRect(renderer, &clip);
    } else {
      // The clip is renderer state and outlives the item that set it, so an unclipped item has to
      // switch it off.
      SDL_RenderSetClipRect(renderer, nullptr);
    }
    if (item.image) {
      DrawImage(item, *item.canvas);
    } else if (item.label) {
      DrawLabel(item, *item.canvas);
    }
  });
  // Leaves no clip behind from the last item, which would otherwise cut off overlays painted next.
  SDL_RenderSetClipRect(renderer, nullptr);
}

// Age is checked for text and composed pictures only. File pictures leave through the budget trim
// alone, as getting them back means reading and decoding the file again.
void UiRenderer::EndFrame() {
  auto release = [this](auto& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      // An entry last drawn in frame 10 goes at the end of frame 131, the first time the
      // difference exceeds 120. Stamps are copied from the counter and never run ahead of it, so
      // the unsigned subtraction cannot wrap.
      if (frame - it->second.lastUsed > KeepFrames) {
        SDL_DestroyTexture(it->second.texture);
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  };
  release(texts);
  release(prepared);
  TrimToBudget();
}

namespace {

// Counts 4 bytes per pixel whatever the texture's real format is, so a 1024x1024 picture weighs 4
// MiB against the budget. A null texture or a failed query counts as 0.
std::size_t TextureBytes(SDL_Texture* texture) {
  int w = 0, h = 0;
  if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return 0;
  return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

}  // namespace

std::size_t UiRenderer::CachedTextureBytes() const {
  std::size_t total = 0;
  for (const auto& [key, entry] : pictures) total += entry.bytes;
  for (const auto& [key, entry] : texts) total += entry.bytes;
  for (const auto& [key, entry] : prepared) total += entry.bytes;
  return total;
}

// Evicts one texture per round, scanning all three caches each time. The total is counted once and
// then lowered by each eviction, so the byte count stored in an entry must stay the one that was
// added.
void UiRenderer::TrimToBudget() {
  std::size_t total = CachedTextureBytes();
  while (total > textureBudget) {
    // The least recently drawn entry of any cache; what this frame drew stays.
    std::uint64_t oldest = frame;
    // Holds the removal of the best candidate so far, replaced whenever an older one turns up. The
    // captured iterator stays valid because nothing is erased until the three scans are done.
    std::function<void()> evict;
    auto consider = [&](auto& cache) {
      for (auto it = cache.begin(); it != cache.end(); ++it) {
        // Strictly older than the current frame at first, which is what protects everything drawn
        // in it. Between equal stamps the first one found wins, so file pictures go before text
        // and text before composed pictures.
        if (it->second.lastUsed < oldest) {
          oldest = it->second.lastUsed;
          evict = [&cache, it, &total] {
            total -= it->second.bytes;
            SDL_DestroyTexture(it->second.texture);
            cache.erase(it);
          };
        }
      }
    };
    consider(pictures);
    consider(texts);
    consider(prepared);
    // Only textures of this frame are left: the caches may stay above the budget rather than lose
    // what is on screen.
    if (!evict) return;
    evict();
  }
}

// Returns the cached file texture, or loads it on first use. The caches keep ownership, so callers
// must not destroy the result or hold it past EndFrame.
SDL_Texture* UiRenderer::PictureTexture(const std::string& relative) {
  auto it = pictures.find(relative);
  if (it != pictures.end()) {
    it->second.lastUsed = frame;
    return it->second.texture;
  }
  // Failed names are remembered for the life of the renderer, so a missing file costs one load
  // attempt and not one per frame.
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
  pictures.emplace(relative, PreparedTexture{texture, frame, TextureBytes(texture)});
  return texture;
}

// Looks up the file texture even when a composed copy already exists. That keeps the source
// stamped as long as the image is drawn, so the trim does not throw it out and force a reload.
void UiRenderer::DrawImage(const engine::DrawItem& item, const engine::Canvas& canvas) {
  const engine::Image& image = *item.image;
  const auto& sprite = image.GetSprite();
  SDL_Texture* texture = sprite && !sprite->texture.empty() ? PictureTexture(sprite->texture) : nullptr;
  if (!texture) {
    if (sprite) return;  // a missing picture shows nothing rather than a block of colour
    // An image without a sprite is a plain rectangle in its colour.
    FillRectF(renderer, ToFRect(canvas.CanvasToScreen(item.worldRect)), item.color);
    return;
  }
  engine::Rect src = sprite->rect;
  // A sprite without a usable rectangle stands for the whole texture.
  if (src.width <= 0 || src.height <= 0) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    src = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  }
  // A sliced image fills the item's whole rectangle; a simple one uses the rectangle the image
  // computes for itself.
  engine::Rect screen = canvas.CanvasToScreen(image.IsSliced() ? item.worldRect : image.DrawRect());
  Slices slices = SlicesOf(image, src, screen, canvas.ScaleFactor());
  int width = static_cast<int>(std::lround(screen.width)), height = static_cast<int>(std::lround(screen.height));
  // Null for a size that rounds to zero, such as a width of 0.4, and when the renderer cannot draw
  // into textures. The slices are then scaled straight onto the target below.
  SDL_Texture* ready = PreparedPicture(texture, sprite->texture, slices, width, height);
  if (ready) {
    // One unscaled copy: the fast path of every renderer, the software one above all.
    Modulate(ready, item.color);
    // Position and size are whole pixels equal to the texture's own size, so the copy needs no
    // scaling.
    SDL_FRect d{std::round(screen.x), std::round(screen.y), static_cast<float>(width), static_cast<float>(height)};
    SDL_RenderCopyF(renderer, ready, nullptr, &d);
    return;
  }
  Modulate(texture, item.color);
  DrawSlices(texture, slices, screen.x, screen.y);
}

UiRenderer::Slices UiRenderer::SlicesOf(const engine::Image& image, const engine::Rect& src, const engine::Rect& screen,
                                        float scale) {
  Slices slices;
  if (!image.IsSliced()) {
    // The outer columns and rows get zero size, and DrawSlices skips them. Only the centre cell is
    // left, which covers the whole picture and relies on fillCenter being true by default.
    slices.sx = {src.x, src.x, src.x + src.width, src.x + src.width};
    slices.sy = {src.y, src.y, src.y + src.height, src.y + src.height};
    slices.dx = {0, 0, screen.width, screen.width};
    slices.dy = {0, 0, screen.height, screen.height};
    return slices;
  }
  // Nine-slice: sprite pixels are canvas units, so the corners keep their size times the canvas
  // scale; a rectangle smaller than both borders shrinks them in proportion.
  const engine::SpriteBorder& b = image.GetSprite()->border;
  float dl = b.left * scale, dr = b.right * scale, dt = b.top * scale, db = b.bottom * scale;
  // With borders of 20 and 20 in a width of 30, k is 0.75 and both become 15, so the columns meet
  // without crossing. Only the destination shrinks; the source edges below keep the full borders.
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
  slices.sx = {src.x, src.x + b.left, src.x + src.width - b.right, src.x + src.width};
  slices.sy = {src.y, src.y + b.top, src.y + src.height - b.bottom, src.y + src.height};
  slices.dx = {0, dl, screen.width - dr, screen.width};
  slices.dy = {0, dt, screen.height - db, screen.height};
  slices.fillCenter = image.FillCenter();
  return slices;
}

// Draws the cells between neighbouring edges. The offset is the rectangle's corner on the target,
// or 0, 0 when composing into a texture of its own.
void UiRenderer::DrawSlices(SDL_Texture* texture, const Slices& slices, float x, float y) {
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !slices.fillCenter) continue;
      SDL_Rect s{static_cast<int>(slices.sx[col]), static_cast<int>(slices.sy[row]),
                 static_cast<int>(slices.sx[col + 1] - slices.sx[col]), static_cast<int>(slices.sy[row + 1] - slices.sy[row])};
      SDL_FRect d{x + slices.dx[col], y + slices.dy[row], slices.dx[col + 1] - slices.dx[col],
                  slices.dy[row + 1] - slices.dy[row]};
      // Covers the empty columns of a simple picture, borders of zero, and a centre squeezed away
      // by shrunken borders.
      if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
      SDL_RenderCopyF(renderer, texture, &s, &d);
    }
  }
}

SDL_Texture* UiRenderer::PreparedPicture(SDL_Texture* source, const std::string& name, const Slices& slices, int width,
                                         int height) {
  if (width <= 0 || height <= 0 || !SDL_RenderTargetSupported(renderer)) return nullptr;
  // The key holds everything that shapes the composed pixels: picture, edges, size and centre.
  // Tint is not part of it, since it is applied at draw time and a colour change needs no new
  // texture.
  std::string key = name;
  for (const auto* values : {&slices.sx, &slices.sy, &slices.dx, &slices.dy}) {
    // Edges are compared in eighths of a pixel: 10.05 and 10 both give 80 and share a texture, so
    // float noise does not compose a new one.
    for (float v : *values) key += "|" + std::to_string(std::lround(v * 8));
  }
  key += "|" + std::to_string(width) + "x" + std::to_string(height) + (slices.fillCenter ? "" : "|hollow");
  auto it = prepared.find(key);
  if (it != prepared.end()) {
    it->second.lastUsed = frame;
    return it->second.texture;
  }
  SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!target) return nullptr;
  // The picture is composed once at its drawn size (slices scaled, alpha copied as it is) and then
  // copied unscaled each frame until its size or picture changes.
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_Rect clip;
  SDL_bool clipped = SDL_RenderIsClipEnabled(renderer);
  SDL_RenderGetClipRect(renderer, &clip);
  SDL_SetRenderTarget(renderer, target);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  // Starts from transparent black, so that a hollow centre or an uncovered edge stays see-through.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  // Blending here would multiply the colours by alpha once now and again when the result is drawn,
  // darkening soft edges.
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  // Clears a tint left by an earlier direct draw, which would otherwise be baked into the copy and
  // stay there.
  Modulate(source, engine::Color::White());
  DrawSlices(source, slices, 0, 0);
  // The source goes back to blending because DrawImage may still draw it directly.
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer, previous);
  SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
  prepared[key] = {target, frame, TextureBytes(target)};
  return target;
}

// The returned pointer refers to a map entry, which later insertions do not move; it is good until
// EndFrame, where entries are erased. Null means there is no font or SDL could not render the
// text, and callers skip the run.
const UiRenderer::TextTexture* UiRenderer::RenderText(const std::string& text, int pixelSize, bool bold,
                                                       engine::Color color) {
  std::uint32_t rgb = OpaqueRgb(color);
  auto key = std::make_tuple(text, pixelSize, bold, rgb);
  auto it = texts.find(key);
  if (it != texts.end()) {
    it->second.lastUsed = frame;
    return &it->second;
  }
  TTF_Font* font = fonts->Get(pixelSize, bold);
  if (!font) return nullptr;
  // Rendered in its colour: a colour-modulated blit takes SDL's slow path, a plain one its fast one.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(
      font, text.c_str(), SDL_Color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255});
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  // Size and bytes are taken from the surface, so the entry has to be filled before the surface is
  // freed.
  TextTexture entry{texture, surface->w, surface->h, frame, static_cast<std::size_t>(surface->w) * surface->h * 4};
  SDL_FreeSurface(surface);
  // Checked after the surface is freed, so a failed texture does not leak it.
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return &texts.emplace(key, entry).first->second;
}

// Alpha is set on each draw because runs with the same text, size, weight and colour share one
// texture. The position is rounded to whole pixels so that glyphs are copied without smearing.
void UiRenderer::DrawText(const TextTexture& text, float x, float y, float alpha) {
  SDL_SetTextureAlphaMod(text.texture, Channel(alpha));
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
      // Text is rendered at its final pixel size and never scaled up: size 18 on a canvas scaled
      // by 1.5 is rendered at 27.
      int pixelSize = std::max(1, static_cast<int>(std::lround(run.style.fontSize * scale)));
      engine::Color color = engine::MultiplyColors(run.style.color, tint);
      if (color.a <= 0) continue;
      const TextTexture* text = RenderText(run.text, pixelSize, run.style.bold, color);
      if (!text) continue;
      // The rendered run sits centred in the box the label placed it in.
      engine::Rect box = canvas.CanvasToScreen(engine::Rect{item.worldRect.x + run.rect.x, item.worldRect.y + run.rect.y,
                                                            run.rect.width, run.rect.height});
      // A text 24 pixels high in a box of 30 starts 3 pixels down; horizontally it begins at the
      // box's left edge.
      DrawText(*text, box.x, box.y + (box.height - static_cast<float>(text->height)) / 2, color.a);
    }
  }
}

void UiRenderer::FillRect(const engine::OverlayRect& rect, engine::Color color) {
  FillRectF(renderer, SDL_FRect{rect.x, rect.y, rect.width, rect.height}, color);
}

void UiRenderer::FrameRect(const engine::OverlayRect& rect, engine::Color color, float thickness) {
  float t = std::max(1.0f, thickness);
  // Top and bottom take the full width and the sides fit between them, so a translucent colour is
  // not blended twice in the corners. At 100x50 with thickness 2 the sides are 46 high.
  FillRect({rect.x, rect.y, rect.width, t}, color);
  FillRect({rect.x, rect.y + rect.height - t, rect.width, t}, color);
  FillRect({rect.x, rect.y + t, t, rect.height - 2 * t}, color);
  FillRect({rect.x + rect.width - t, rect.y + t, t, rect.height - 2 * t}, color);
}

void UiRenderer::Text(const engine::OverlayRect& rect, std::string_view utf8, float pixelSize, engine::Color color,
                      engine::TextAnchor alignment, bool bold) {
  if (utf8.empty()) return;
  const TextTexture* text =
      RenderText(std::string(utf8), std::max(1, static_cast<int>(std::lround(pixelSize))), bold, color);
  if (!text) return;
  float x = rect.x + (rect.width - static_cast<float>(text->width)) * engine::HorizontalFraction(alignment);
  // The fraction counts from the bottom while y grows downwards, hence the inversion: 1 puts the
  // text at the top edge, 0 at the bottom. Text larger than the rectangle is not cut and sticks
  // out.
  float y = rect.y + (rect.height - static_cast<float>(text->height)) * (1.0f - engine::VerticalFraction(alignment));
  DrawText(*text, x, y, color.a);
}

}  // namespace host
