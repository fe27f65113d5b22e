/*
 * Draws the UI tree and the overlay layers with an SDL renderer, repainting only what changed
 * since the last frame where it can. Between BeginFrame and Finish, drawing calls append pieces
 * (fills, copies, slices, external drawing) to a list in back-to-front order. Finish compares that
 * list with the previous frame's, shifts the pixels of a scrolled area and repaints the damaged
 * rectangles, or draws everything. Textures live in three caches stamped with the frame number.
 * EndFrame, meant to follow Finish, drops stale entries and trims the caches to a byte budget.
 */
#include "host/UiRenderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/BoundedFile.h"
#include "engine/Log.h"
#include "engine/ui/FrameSignature.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpriteLibrary.h"
#include "host/Picture.h"

namespace host {
namespace {

// Text and prepared pictures not drawn for this many frames are released.
constexpr std::uint64_t KeepFrames = 120;

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void SetDrawColor(SDL_Renderer* renderer, engine::Color c) {
  SDL_SetRenderDrawColor(renderer, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
}

void Modulate(SDL_Texture* texture, engine::Color c) {
  SDL_SetTextureColorMod(texture, Channel(c.r), Channel(c.g), Channel(c.b));
  SDL_SetTextureAlphaMod(texture, Channel(c.a));
}

// The colour as 0x00RRGGBB. Alpha is left out so that text fading in or out keeps using one cached
// texture.
std::uint32_t OpaqueRgb(engine::Color c) {
  return static_cast<std::uint32_t>(Channel(c.r)) << 16 | static_cast<std::uint32_t>(Channel(c.g)) << 8 | Channel(c.b);
}

// Whole pixels for the clip, snapped as everything drawn is: it never lets a clipped element paint
// a pixel outside its viewport's own rounded area.
SDL_Rect ClipPixels(const engine::Rect& r);

}  // namespace

namespace {
SDL_Rect ClipPixels(const engine::Rect& r) { return UiRenderer::SnapRect(r.x, r.y, r.width, r.height); }
}  // namespace

UiRenderer::UiRenderer(SDL_Renderer* target, std::shared_ptr<FontCache> fontCache, FileResolver resolver)
    : renderer(target), fonts(std::move(fontCache)), resolveFile(std::move(resolver)) {}

// The renderer is not destroyed here. It must outlive this object, because SDL_DestroyRenderer
// frees the renderer's textures and these calls would then free them again.
UiRenderer::~UiRenderer() {
  for (auto& [name, picture] : pictures) SDL_DestroyTexture(picture.texture);
  for (auto& [key, text] : texts) SDL_DestroyTexture(text.texture);
  for (auto& [key, picture] : prepared) SDL_DestroyTexture(picture.texture);
}

// If SDL cannot tell the size, the result is 0 x 0, and Record then drops each piece as lying off
// the screen.
engine::Vec2 UiRenderer::ScreenSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// A complete frame without comparison: passing false to Finish makes it clear the target and draw
// each piece.
void UiRenderer::DrawScene(const engine::UiSystem* ui) {
  BeginFrame();
  DrawTree(ui);
  Finish(false);
}

// Rounds the edges, not the size, so rectangles that share an edge meet without a gap or an
// overlap. For x 0.4 and width 10.2 the edges are 0 and 11 (10.6 rounded), and a neighbour
// starting at 10.6 also begins at 11. A negative size becomes 0.
SDL_Rect UiRenderer::SnapRect(float x, float y, float width, float height) {
  int x0 = static_cast<int>(std::lround(x)), y0 = static_cast<int>(std::lround(y));
  int x1 = static_cast<int>(std::lround(x + width)), y1 = static_cast<int>(std::lround(y + height));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The counter goes up before anything is drawn, so each texture looked up from now on is stamped
// with this frame and survives TrimToBudget.
void UiRenderer::BeginFrame() {
  ++frame;
  pieces.clear();
  recording = true;
}

void UiRenderer::DrawTree(const engine::UiSystem* ui) {
  if (!ui) return;
  ui->ForEachDrawItem([this](const engine::DrawItem& item) {
    if (!item.canvas) return;
    currentClip.reset();
    if (item.clipped) {
      // An item whose viewport has no pixels is skipped whole, before its place could be reported.
      SDL_Rect clip = ClipPixels(item.canvas->CanvasToScreen(item.clipRect));
      if (clip.w <= 0 || clip.h <= 0) return;
      currentClip = clip;
    }
    // The first item drawn for the wanted object gives its place, in window pixels and with its
    // clip. This comes before the alpha test, so a fully transparent element can still be located.
    if (item.object == placeWanted && !place) {
      engine::Rect screen = item.canvas->CanvasToScreen(item.worldRect);
      place = Place{{screen.x, screen.y, screen.width, screen.height}, currentClip};
    }
    if (item.color.a <= 0) return;
    if (item.image) {
      DrawImage(item, *item.canvas);
    } else if (item.label) {
      DrawLabel(item, *item.canvas);
    }
  });
  // Overlay pieces recorded after the tree must not inherit the last item's clip.
  currentClip.reset();
}

// `content` must change whenever `draw` would paint something else, since Finish compares that
// number and the geometry and cannot look inside the callback. DrawDamage keeps one such piece and
// paints it after the others, so it belongs at the end of the frame's list.
void UiRenderer::External(SDL_Rect bounds, std::uint64_t content, std::function<void()> draw) {
  if (bounds.w <= 0 || bounds.h <= 0) return;
  Piece piece;
  piece.kind = Piece::Kind::External;
  piece.area = bounds;
  piece.content = content;
  piece.external = std::move(draw);
  Record(std::move(piece));
}

// Completes a piece with the current clip and its visible bounds, then stores it or, outside
// BeginFrame and Finish, draws it at once. `area` stays uncropped because a texture is scaled to
// it; `bounds` is the part that can touch pixels and is what the damage is made of. A piece with
// no visible part is dropped.
void UiRenderer::Record(Piece piece) {
  if (piece.area.w <= 0 || piece.area.h <= 0) return;
  if (currentClip) {
    piece.clipped = true;
    piece.clip = *currentClip;
  }
  engine::Vec2 size = ScreenSize();
  SDL_Rect screen{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
  SDL_Rect bounds;
  if (!SDL_IntersectRect(&piece.area, &screen, &bounds)) return;
  if (piece.clipped && !SDL_IntersectRect(&bounds, &piece.clip, &bounds)) return;
  piece.bounds = bounds;
  if (!recording) {
    SDL_RenderSetClipRect(renderer, piece.clipped ? &piece.clip : nullptr);
    DrawPiece(piece);
    SDL_RenderSetClipRect(renderer, nullptr);
    return;
  }
  pieces.push_back(std::move(piece));
}

void UiRenderer::DrawPiece(const Piece& piece) {
  switch (piece.kind) {
    case Piece::Kind::Fill:
      // An opaque colour replaces what lies below, so blending is skipped; the mode goes back to
      // BLEND afterwards because the other drawing code expects it.
      SDL_SetRenderDrawBlendMode(renderer, piece.color.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SetDrawColor(renderer, piece.color);
      SDL_RenderFillRect(renderer, &piece.area);
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      break;
    case Piece::Kind::Copy:
      // Colour and alpha modulation stay on a texture between copies, and several pieces may share
      // one texture, so they are set again for each piece.
      Modulate(piece.texture, piece.color);
      // The alpha is compared as a byte: 0.999 rounds to 255 and counts as full.
      if (piece.opaque && OpaqueRgb(piece.color) == 0xFFFFFF && Channel(piece.color.a) == 255) {
        // Blending a pixel of full alpha gives that pixel: a plain copy, the software
        // renderer's fast path, leaves exactly the same.
        SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, piece.texture, nullptr, &piece.area);
        SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_BLEND);
      } else {
        SDL_RenderCopy(renderer, piece.texture, nullptr, &piece.area);
      }
      break;
    case Piece::Kind::Slices:
      Modulate(piece.texture, piece.color);
      DrawSlices(piece.texture, piece.slices, piece.area.x, piece.area.y);
      break;
    case Piece::Kind::External:
      piece.external();
      break;
  }
}

// Paints in recorded order, so later pieces land on top. The clip is set or removed for each
// piece, which keeps one piece's clip from cutting the next.
void UiRenderer::DrawAllPieces() {
  SDL_RenderSetClipRect(renderer, nullptr);
  SetDrawColor(renderer, clearColor);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  for (const Piece& piece : pieces) {
    SDL_RenderSetClipRect(renderer, piece.clipped ? &piece.clip : nullptr);
    DrawPiece(piece);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  stats.drawn = pieces.size();
}

namespace {

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
long long Area(const SDL_Rect& r) { return Empty(r) ? 0 : static_cast<long long>(r.w) * r.h; }
SDL_Rect Moved(SDL_Rect r, SDL_Point by) { return {r.x + by.x, r.y + by.y, r.w, r.h}; }
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  return SDL_IntersectRect(&a, &b, &out) ? out : SDL_Rect{};
}
// An empty rectangle adds nothing, so its position cannot stretch the result.
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  SDL_Rect out;
  SDL_UnionRect(&a, &b, &out);
  return out;
}
bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Identifies what a piece paints. With the position, equal keys mean the same pixels in the same
// place; without it, the same picture anywhere under the same clip, which is how Finish finds
// scrolled pieces. The clip counts only when it is in use.
std::uint64_t KeyOf(std::uint64_t content, const SDL_Rect& area, bool clipped, const SDL_Rect& clip, bool withPosition) {
  engine::SignatureHasher hash;
  hash.Add(content);
  if (withPosition) {
    hash.Add(area.x);
    hash.Add(area.y);
  }
  hash.Add(area.w);
  hash.Add(area.h);
  hash.Add(clipped);
  if (clipped) hash.Add(clip);
  return hash.Value();
}

// Few rectangles that cover the damage: overlapping or nearly adjoining ones merge, and past a
// handful the pair that grows least merges, since every rectangle costs a pass over the pieces.
std::vector<SDL_Rect> Merge(std::vector<SDL_Rect> rects) {
  constexpr std::size_t MaxRects = 8;
  std::vector<SDL_Rect> out;
  for (const SDL_Rect& r : rects) {
    if (Empty(r)) continue;
    SDL_Rect current = r;
    bool merged = true;
    // Joining makes `current` larger, so it may now reach rectangles it missed before; the scan
    // starts over until nothing joins. What ends up in `out` therefore never overlaps.
    while (merged) {
      merged = false;
      for (std::size_t i = 0; i < out.size(); ++i) {
        SDL_Rect joined = Union(out[i], current);
        // Neighbours join when the union wastes at most a quarter of their summed area. Two 10 x
        // 10 squares 2 pixels apart have a union of 220 against a limit of 250 and join; 6 pixels
        // apart it is 260 and they stay separate.
        if (SDL_HasIntersection(&out[i], &current) || Area(joined) <= (Area(out[i]) + Area(current)) * 5 / 4) {
          current = joined;
          out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
          merged = true;
          break;
        }
      }
    }
    out.push_back(current);
  }
  while (out.size() > MaxRects) {
    std::size_t bestA = 0, bestB = 1;
    // -1 stands for no pair seen yet; real growth is not negative, since the rectangles do not
    // overlap.
    long long bestGrowth = -1;
    for (std::size_t a = 0; a < out.size(); ++a) {
      for (std::size_t b = a + 1; b < out.size(); ++b) {
        long long growth = Area(Union(out[a], out[b])) - Area(out[a]) - Area(out[b]);
        if (bestGrowth < 0 || growth < bestGrowth) {
          bestGrowth = growth;
          bestA = a;
          bestB = b;
        }
      }
    }
    out[bestA] = Union(out[bestA], out[bestB]);
    // bestB is always the larger index, so erasing it leaves bestA in place.
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(bestB));
    // A merge may make it overlap others; merging again keeps the rectangles apart.
    out = Merge(out);
  }
  return out;
}

}  // namespace

// Brings the target up to date and returns the rectangles whose pixels may differ from before. The
// steps depend on their order: match unchanged pieces, find a scroll among the rest, collect
// damage, move pixels, then repaint. The returned reference is to `changed`, which the next Finish
// overwrites.
const std::vector<SDL_Rect>& UiRenderer::Finish(bool damageOnly) {
  // From here on Record draws directly, so anything added after Finish is not part of the
  // comparison.
  recording = false;
  currentClip.reset();
  stats = {};
  stats.pieces = pieces.size();
  changed.clear();
  engine::Vec2 size = ScreenSize();
  SDL_Point screenSize{static_cast<int>(size.x), static_cast<int>(size.y)};
  SDL_Rect screen{0, 0, screenSize.x, screenSize.y};
  // The containers of the comparison are kept from frame to frame (only the few damage rectangles
  // are made anew).
  Scratch& x = scratch;
  x.seen.clear();
  // This summary is what the next frame is compared with. It holds no textures, so cache entries
  // may be freed between frames without affecting it.
  for (const Piece& piece : pieces) x.seen.push_back({piece.area, piece.clip, piece.bounds, piece.clipped, piece.uniform, piece.content});

  // Without a previous list for this very screen size there is nothing valid to compare with, and
  // everything is drawn.
  if (!damageOnly || !haveLast || lastSize.x != screenSize.x || lastSize.y != screenSize.y) {
    DrawAllPieces();
    stats.full = true;
    stats.damagedPixels = Area(screen);
    changed.push_back(screen);
  } else {
    // Pieces drawn alike in both frames, in order: each takes the first old one of its key not
    // taken yet. (key, old index) sorted, with the count taken from each key's first entry.
    x.byKey.clear();
    for (std::size_t j = 0; j < last.size(); ++j) {
      const Seen& s = last[j];
      // The index as second member keeps pieces of equal key in drawing order after the sort.
      x.byKey.push_back({KeyOf(s.content, s.area, s.clipped, s.clip, true), j});
    }
    std::sort(x.byKey.begin(), x.byKey.end());
    x.taken.assign(x.byKey.size(), 0);
    constexpr std::size_t None = static_cast<std::size_t>(-1);
    std::vector<std::size_t>& match = x.match;
    std::vector<bool>& oldUsed = x.oldUsed;
    match.assign(pieces.size(), None);
    oldUsed.assign(last.size(), false);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      const std::uint64_t key = KeyOf(p.content, p.area, p.clipped, p.clip, true);
      auto first = std::lower_bound(x.byKey.begin(), x.byKey.end(), std::pair<std::uint64_t, std::size_t>{key, 0});
      if (first == x.byKey.end() || first->first != key) continue;
      const std::size_t group = static_cast<std::size_t>(first - x.byKey.begin());
      // With three equal old pieces at positions 4 to 6, `group` is 4: the first new piece takes
      // 4, the second 5, the third 6. A fourth looks at 7, finds another key and stays unmatched,
      // so it counts as new.
      const std::size_t at = group + x.taken[group];
      if (at >= x.byKey.size() || x.byKey[at].first != key) continue;
      ++x.taken[group];
      match[i] = x.byKey[at].second;
      oldUsed[match[i]] = true;
    }
    // A scrolled area: clipped pieces that moved by one shift within one clip. The shift with the
    // most votes wins (the first in (clip, shift) order among equals).
    x.byShape.clear();
    for (std::size_t j = 0; j < last.size(); ++j) {
      const Seen& s = last[j];
      if (!oldUsed[j] && s.clipped) x.byShape.push_back({KeyOf(s.content, s.area, s.clipped, s.clip, false), j});
    }
    std::sort(x.byShape.begin(), x.byShape.end());
    auto sameShape = [&](const Piece& p) {
      const std::uint64_t key = KeyOf(p.content, p.area, p.clipped, p.clip, false);
      // The comparison looks at the key alone, so the 0 paired with it plays no part and the range
      // holds all old pieces of that shape.
      return std::equal_range(x.byShape.begin(), x.byShape.end(), std::pair<std::uint64_t, std::size_t>{key, 0},
                              [](const auto& a, const auto& b) { return a.first < b.first; });
    };
    x.votes.clear();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      if (match[i] != None || !p.clipped) continue;
      auto [from, to] = sameShape(p);
      for (auto it = from; it != to; ++it) {
        const std::size_t j = it->second;
        // Each possible pairing votes with its clip and its displacement from old to new. Three
        // different rows scrolled up by 12 give three votes for (0, -12), while chance pairings
        // among identical rows tend to spread over other displacements.
        x.votes.push_back({p.clip.x, p.clip.y, p.clip.w, p.clip.h, p.area.x - last[j].area.x, p.area.y - last[j].area.y});
      }
    }
    std::sort(x.votes.begin(), x.votes.end());
    bool moved = false;
    SDL_Rect view{};
    SDL_Point shift{0, 0};
    // Starting at 1 means a shift needs at least two votes; a single moved piece is simply
    // repainted.
    int best = 1;
    for (std::size_t at = 0; at < x.votes.size();) {
      std::size_t end = at;
      while (end < x.votes.size() && x.votes[end] == x.votes[at]) ++end;
      const int count = static_cast<int>(end - at);
      auto [vx, vy, w, h, dx, dy] = x.votes[at];
      // A shift as large as the viewport leaves none of its old pixels in view, so there would be
      // nothing to reuse.
      if (count > best && std::abs(dx) < w && std::abs(dy) < h) {
        best = count;
        moved = true;
        view = {vx, vy, w, h};
        shift = {dx, dy};
      }
      at = end;
    }
    view = Intersection(view, screen);
    if (Empty(view)) moved = false;
    std::vector<bool>& shifted = x.shifted;
    std::vector<bool>& oldShifted = x.oldShifted;
    shifted.assign(pieces.size(), false);
    oldShifted.assign(last.size(), false);
    if (moved) {
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (match[i] != None || !p.clipped || !SameRect(p.clip, view)) continue;
        auto [from, to] = sameShape(p);
        for (auto it = from; it != to; ++it) {
          const std::size_t j = it->second;
          // Of the old pieces of this shape, the one that the chosen shift carries exactly onto
          // the new position is taken, and each is taken once.
          if (oldUsed[j] || !SameRect(Moved(last[j].area, shift), p.area)) continue;
          match[i] = j;
          oldUsed[j] = true;
          shifted[i] = true;
          oldShifted[j] = true;
          break;
        }
      }
    }
    std::vector<SDL_Rect> damage;
    // Pieces that came, went, changed or changed places with one drawn after them.
    std::size_t latest = 0;
    bool anyMatched = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (match[i] == None) {
        // A changed piece is unmatched on both sides: its new bounds are added here and its old
        // bounds in the loop over `last`, so the old picture is erased as well.
        damage.push_back(pieces[i].bounds);
        continue;
      }
      // `latest` is the highest old index met so far; a lower one means that this piece used to
      // lie beneath a piece now drawn before it. Old order A, B and new order B, A give the
      // matches 1, 0, and A's bounds are repainted because A now covers B.
      if (anyMatched && match[i] < latest) damage.push_back(pieces[i].bounds);
      if (!anyMatched || match[i] > latest) latest = match[i];
      anyMatched = true;
    }
    for (std::size_t j = 0; j < last.size(); ++j) {
      if (!oldUsed[j]) damage.push_back(last[j].bounds);
    }
    if (moved) {
      // After the move, a pixel of the area shows what was `shift` away from it. Right for the
      // scrolled pieces; for anything else over the area (behind it or above it) only when it
      // is one colour over the whole area.
      SDL_Rect kept = Intersection(view, Moved(view, shift));
      for (int side = 0; side < 2; ++side) {
        // The strip the move uncovers.
        SDL_Rect strip = view;
        // Content moving down uncovers a strip at the top, content moving up one at the bottom.
        // With a view at y 100 of height 300 and a shift of -12, the strip starts at 388 and is 12
        // high.
        if (side == 0 && shift.y != 0) {
          strip.h = std::abs(shift.y);
          if (shift.y < 0) strip.y = view.y + view.h - strip.h;
        } else if (side == 1 && shift.x != 0) {
          strip.w = std::abs(shift.x);
          if (shift.x < 0) strip.x = view.x + view.w - strip.w;
        } else {
          continue;
        }
        damage.push_back(strip);
      }
      auto around = [&](const SDL_Rect& bounds, bool uniform) {
        // Shifting one flat colour over itself changes nothing, so a fill that covers the whole
        // view needs no repair.
        if (uniform && Contains(bounds, view)) return;
        // Two places need repair: where the piece belongs now, since shifted pixels have
        // overwritten it, and where its old pixels were carried to.
        damage.push_back(Intersection(bounds, kept));
        damage.push_back(Intersection(Moved(bounds, shift), kept));
      };
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The flat-colour exception holds only for a fill matched with the previous frame; a new
        // or recoloured one is not in the pixels being moved.
        if (!shifted[i]) around(pieces[i].bounds, pieces[i].uniform && match[i] != None);
      }
      for (std::size_t j = 0; j < last.size(); ++j) {
        // Pieces that are gone were still in the pixels when these moved, so their displaced
        // remains are damage too.
        if (!oldShifted[j] && !oldUsed[j]) around(last[j].bounds, false);
      }
    }
    // Shifted bounds can reach past the screen; cropping keeps the area sum below to visible
    // pixels.
    for (SDL_Rect& r : damage) r = Intersection(r, screen);
    std::vector<SDL_Rect> merged = Merge(std::move(damage));
    long long total = 0;
    for (const SDL_Rect& r : merged) total += Area(r);
    // On a 1000 x 1000 screen this applies from 700,000 damaged pixels. Merge returns rectangles
    // that do not overlap, so no pixel is counted twice.
    if (total * 10 >= Area(screen) * 7) {
      // Most of the screen: one pass over everything costs less than many clipped ones.
      if (moved) moved = false;
      merged = {screen};
    }
    // The overlay sets its own clips: whatever it covers is drawn whole whenever it is touched.
    for (const Piece& p : pieces) {
      if (p.kind != Piece::Kind::External) continue;
      bool touched = std::any_of(merged.begin(), merged.end(), [&](const SDL_Rect& r) { return SDL_HasIntersection(&r, &p.bounds); });
      // Drawing a translucent overlay again over its own old pixels would blend it twice, so all
      // of its bounds are cleared and rebuilt from the pieces below. The larger damage is merged
      // again to keep the rectangles apart.
      if (touched) {
        merged.push_back(p.bounds);
        merged = Merge(std::move(merged));
      }
    }
    // The move has to come before DrawDamage: it reuses the previous frame's pixels, and the
    // repaint then repairs the strips and the pieces that did not scroll.
    if (moved && !MovePixels(view, shift)) {
      // The pixels cannot be reached: the area is drawn instead.
      merged.push_back(view);
      merged = Merge(std::move(merged));
      moved = false;
    }
    stats.moved = moved;
    for (const SDL_Rect& r : merged) stats.damagedPixels += Area(r);
    DrawDamage(merged);
    changed = merged;
    // Moved pixels differ from the last frame even where nothing was redrawn, so the whole view is
    // reported; it may overlap the damage rectangles.
    if (moved) changed.push_back(view);
  }
  // Swapped only now that the comparison is done; the old list's storage serves the next frame.
  std::swap(last, x.seen);
  haveLast = true;
  lastSize = screenSize;
  return changed;
}

// Rebuilds each rectangle from the background up: clear, then draw the pieces that touch it under
// a clip cut to it. Pixels outside the rectangles stay as they are, which is why damage must cover
// each visible change. A piece reaching into two rectangles is drawn, and counted, twice.
void UiRenderer::DrawDamage(const std::vector<SDL_Rect>& damage) {
  const Piece* overlay = nullptr;
  for (const SDL_Rect& area : damage) {
    SDL_RenderSetClipRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SetDrawColor(renderer, clearColor);
    SDL_RenderFillRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const Piece& piece : pieces) {
      if (!SDL_HasIntersection(&piece.bounds, &area)) continue;
      if (piece.kind == Piece::Kind::External) {
        // Put off until all rectangles are done, so the callback runs once however many of them it
        // touches.
        overlay = &piece;
        continue;
      }
      SDL_Rect clip = piece.clipped ? Intersection(piece.clip, area) : area;
      if (Empty(clip)) continue;
      SDL_RenderSetClipRect(renderer, &clip);
      DrawPiece(piece);
      ++stats.drawn;
    }
  }
  // The callback sets its own clips, so none may be left over from the last rectangle.
  SDL_RenderSetClipRect(renderer, nullptr);
  if (overlay) {
    DrawPiece(*overlay);
    ++stats.drawn;
  }
}

// Shifts the pixels of `area` within the target's own surface, without a second buffer. False
// means that nothing was moved and the caller has to paint the area.
bool UiRenderer::MovePixels(SDL_Rect area, SDL_Point shift) {
  SDL_Surface* surface = targetSurface ? targetSurface() : nullptr;
  // The copy works on 4-byte pixels in the surface's memory, and while a texture is the render
  // target, that surface is not what is being drawn to.
  if (!surface || surface->format->BytesPerPixel != 4 || SDL_GetRenderTarget(renderer) != nullptr) return false;
  // What is queued for the target lands first.
  SDL_RenderFlush(renderer);
  SDL_Rect whole{0, 0, surface->w, surface->h};
  area = Intersection(area, whole);
  // Both `to` and its source, `to` minus the shift, lie inside the area, so nothing is read or
  // written beyond the viewport or the surface.
  SDL_Rect to = Intersection(area, Moved(area, shift));
  // Counts as success: no old pixel stays in view, and the strip added by Finish then spans the
  // whole area.
  if (Empty(to)) return true;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  const std::size_t rowBytes = static_cast<std::size_t>(to.w) * 4;
  auto copyRow = [&](int y) {
    std::uint8_t* target = pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch + static_cast<std::ptrdiff_t>(to.x) * 4;
    const std::uint8_t* source = pixels + static_cast<std::ptrdiff_t>(y - shift.y) * surface->pitch +
                                 static_cast<std::ptrdiff_t>(to.x - shift.x) * 4;
    // With a sideways shift the source and target of one row overlap, which memcpy does not allow.
    std::memmove(target, source, rowBytes);
  };
  // Rows in the order that never reads a row already overwritten.
  if (shift.y > 0) {
    // For a shift of 5 down, row 20 is read from row 15, so row 20 must be written before row 15
    // is; going from the bottom up does that.
    for (int y = to.y + to.h - 1; y >= to.y; --y) copyRow(y);
  } else {
    for (int y = to.y; y < to.y + to.h; ++y) copyRow(y);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

void UiRenderer::EndFrame() {
  auto release = [this](auto& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      // An entry last drawn in frame 10 goes in frame 131, when the difference is 121. Loaded
      // pictures have no age limit and leave only through the budget.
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

// An estimate at 4 bytes per pixel. It gives 0 when there is no texture or SDL cannot describe it,
// so such an entry adds nothing to the budget.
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

// Frees one entry per round, the oldest across all three caches, until the total fits the budget.
// A picture evicted here is read from its file again when it is next drawn.
void UiRenderer::TrimToBudget() {
  std::size_t total = CachedTextureBytes();
  while (total > textureBudget) {
    // The least recently drawn entry of any cache; what this frame drew stays.
    std::uint64_t oldest = frame;
    std::function<void()> evict;
    auto consider = [&](auto& cache) {
      for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->second.lastUsed < oldest) {
          oldest = it->second.lastUsed;
          // The iterator stays valid because nothing is erased until the search over all caches is
          // finished.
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
    // What is left was used in this frame, so the total may stay above the budget rather than take
    // away textures that recorded pieces point to.
    if (!evict) return;
    evict();
  }
}

namespace {
// A static texture holding the decoded picture's pixels; nullptr with `problem` set when the
// renderer refuses it.
bool Opaque(const Picture& picture) {
  return std::all_of(picture.pixels.begin(), picture.pixels.end(), [](std::uint32_t pixel) { return (pixel >> 24) == 0xFF; });
}

SDL_Texture* TextureOf(SDL_Renderer* renderer, const Picture& picture, std::string& problem) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
  // Rows are packed without padding, hence a pitch of four bytes per pixel of width. If the upload
  // fails, the texture is destroyed, so the caller gets a filled one or none.
  if (texture && SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), picture.width * 4) != 0) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  if (!texture) problem = SDL_GetError();
  return texture;
}
}  // namespace

// Returns the cached texture, loading the file on first use. Names that failed are remembered in
// missingPictures, so a missing file costs one attempt and not one per frame.
SDL_Texture* UiRenderer::PictureTexture(const std::string& relative) {
  auto it = pictures.find(relative);
  if (it != pictures.end()) {
    it->second.lastUsed = frame;
    return it->second.texture;
  }
  if (missingPictures.contains(relative)) return nullptr;
  // Without a resolver the name is used as a path as it stands. An empty path from the resolver
  // means there is no file, and the warning then gives no reason.
  std::filesystem::path file = resolveFile ? resolveFile(relative) : std::filesystem::path(relative);
  SDL_Texture* texture = nullptr;
  bool opaque = false;
  std::string problem;
  if (!file.empty()) {
    try {
      Picture picture = Picture::LoadPng(file);
      opaque = Opaque(picture);
      texture = TextureOf(renderer, picture, problem);
    } catch (const std::exception& error) {
      // A bad file becomes a warning here; the exception must not break off the drawing of the
      // frame.
      problem = error.what();
    }
  }
  if (!texture) {
    // Logged once; the element is drawn without its picture from then on.
    engine::Log::Warning("Picture cannot be loaded -> " + relative + (file.empty() ? "" : " (" + problem + ")"));
    missingPictures.insert(relative);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  pictures.emplace(relative, PreparedTexture{texture, frame, TextureBytes(texture), opaque});
  return texture;
}

namespace {
// The pixel size in a PNG's header, after checking its signature; nullopt for anything else.
std::optional<std::pair<std::uint32_t, std::uint32_t>> PngSize(const std::string& bytes) {
  static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The 24 bytes are the signature (8), the first chunk's length (4), its name (4), the width (4)
  // and the height (4), so the words read below at 16 and 20 are in range.
  if (bytes.size() < 24 || bytes.compare(0, 8, reinterpret_cast<const char*>(signature), 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return std::nullopt;
  // PNG numbers have their highest byte first: 00 00 01 00 is 256. The cast to unsigned char comes
  // first, since a signed 0xFF would otherwise set all the higher bits.
  auto word = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
  };
  return std::pair{word(16), word(20)};
}
// Outside pictures are icons; a larger one would only cost memory (a small file can unpack to a
// huge picture).
constexpr std::uint32_t OutsidePictureSide = 2048;
}  // namespace

SDL_Texture* UiRenderer::OutsideTexture(const engine::Sprite& sprite) {
  // Cached and marked missing under `texture`, while the bytes come from `file`; a file replaced
  // on disk is read again only under a new key or after its texture was evicted.
  const std::string& key = sprite.texture;
  auto it = pictures.find(key);
  if (it != pictures.end()) {
    it->second.lastUsed = frame;
    return it->second.texture;
  }
  if (missingPictures.contains(key)) return nullptr;
  ++outsideReads;
  std::string problem;
  SDL_Texture* texture = nullptr;
  bool opaque = false;
  try {
    std::string bytes = engine::ReadBoundedFile(sprite.file, engine::OutsidePictureLimit);
    auto size = PngSize(bytes);
    if (!size) {
      problem = "not a PNG picture";
    } else if (size->first == 0 || size->second == 0 || size->first > OutsidePictureSide || size->second > OutsidePictureSide) {
      problem = "its size " + std::to_string(size->first) + " x " + std::to_string(size->second) + " is not an icon's";
    } else {
      Picture picture = Picture::DecodePng(bytes, OutsidePictureSide);
      opaque = Opaque(picture);
      texture = TextureOf(renderer, picture, problem);
    }
  } catch (const engine::FileReadError& error) {
    problem = error.Reason();
  } catch (const std::runtime_error& error) {
    problem = error.what();
  }
  if (!texture) {
    // Logged once per file version; the fallback is drawn in its place from then on.
    engine::Log::Warning("Picture cannot be loaded -> " + sprite.file + " (" + problem + ")");
    missingPictures.insert(key);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  pictures.emplace(key, PreparedTexture{texture, frame, TextureBytes(texture), opaque});
  return texture;
}

// A sprite without a file names a picture for the resolver. One with a file is read from there
// and, if that fails, replaced by its fallback picture where it has one.
SDL_Texture* UiRenderer::SpriteTexture(const engine::Sprite& sprite) {
  if (sprite.file.empty()) return sprite.texture.empty() ? nullptr : PictureTexture(sprite.texture);
  if (SDL_Texture* texture = OutsideTexture(sprite)) return texture;
  return sprite.fallback.empty() ? nullptr : PictureTexture(sprite.fallback);
}

void UiRenderer::DrawImage(const engine::DrawItem& item, const engine::Canvas& canvas) {
  const engine::Image& image = *item.image;
  const auto& sprite = image.GetSprite();
  SDL_Texture* texture = sprite ? SpriteTexture(*sprite) : nullptr;
  if (!texture) {
    if (sprite) return;  // a missing picture shows nothing rather than a block of colour
    // An image without a sprite is a plain coloured rectangle. Its signature is built just as in
    // FillRect, so equal fills compare equal whichever way they were recorded.
    engine::Rect r = canvas.CanvasToScreen(item.worldRect);
    Piece piece;
    piece.kind = Piece::Kind::Fill;
    piece.area = SnapRect(r.x, r.y, r.width, r.height);
    piece.color = item.color;
    piece.uniform = true;
    engine::SignatureHasher hash;
    hash.Add(std::uint8_t{1});
    hash.Add(item.color);
    piece.content = hash.Value();
    Record(std::move(piece));
    return;
  }
  engine::Rect src = sprite->rect;
  // An empty source rectangle stands for the whole texture.
  if (src.width <= 0 || src.height <= 0) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    src = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  }
  // A sliced image stretches over its full rectangle; any other goes where the image's own
  // DrawRect puts it.
  engine::Rect screen = canvas.CanvasToScreen(image.IsSliced() ? item.worldRect : image.DrawRect());
  SDL_Rect area = SnapRect(screen.x, screen.y, screen.width, screen.height);
  Slices slices = SlicesOf(image, src, screen, canvas.ScaleFactor());
  Piece piece;
  piece.area = area;
  piece.color = item.color;
  engine::SignatureHasher hash;
  // Covers what decides the pixels apart from position, size and clip, which KeyOf adds. Anything
  // new that alters how an image looks must be hashed here too, or Finish will take the piece for
  // unchanged.
  hash.Add(std::string_view(sprite->texture));
  hash.Add(slices.sx);
  hash.Add(slices.sy);
  hash.Add(slices.dx);
  hash.Add(slices.dy);
  hash.Add(slices.fillCenter);
  hash.Add(item.color);
  piece.content = hash.Value();
  if (SDL_Texture* ready = PreparedPicture(texture, sprite->texture, slices, area.w, area.h)) {
    // One unscaled copy: the fast path of every renderer, the software one above all.
    piece.kind = Piece::Kind::Copy;
    piece.texture = ready;
    auto source = pictures.find(sprite->texture);
    // The plain copy is allowed only if the texture drawn is the one cached under this name, not a
    // fallback, and has no transparent pixel. A hollow centre leaves transparent pixels of its
    // own.
    piece.opaque = source != pictures.end() && source->second.texture == texture && source->second.opaque && slices.fillCenter;
  } else {
    piece.kind = Piece::Kind::Slices;
    piece.texture = texture;
    piece.slices = slices;
  }
  Record(std::move(piece));
}

UiRenderer::Slices UiRenderer::SlicesOf(const engine::Image& image, const engine::Rect& src, const engine::Rect& screen,
                                        float scale) {
  Slices slices;
  // The drawn rectangle's own snapped size, so the slices fill it exactly.
  SDL_Rect area = SnapRect(screen.x, screen.y, screen.width, screen.height);
  int width = area.w, height = area.h;
  if (!image.IsSliced()) {
    // A plain image uses the same 3 x 3 grid with empty outer rows and columns: the first and last
    // source widths are 0, so DrawSlices paints just the middle cell.
    slices.sx = {src.x, src.x, src.x + src.width, src.x + src.width};
    slices.sy = {src.y, src.y, src.y + src.height, src.y + src.height};
    slices.dx = {0, 0, width, width};
    slices.dy = {0, 0, height, height};
    return slices;
  }
  // Nine-slice: sprite pixels are canvas units, so the corners keep their size times the canvas
  // scale; a rectangle smaller than both borders shrinks them in proportion. Every inner edge is
  // rounded to a whole pixel here, once: neighbouring parts then share their edge exactly.
  const engine::SpriteBorder& b = image.GetSprite()->border;
  float dl = b.left * scale, dr = b.right * scale, dt = b.top * scale, db = b.bottom * scale;
  // With a width of 30 and borders of 20 and 40, k is 0.5 and they shrink to 10 and 20, filling
  // the width with no middle left.
  if (dl + dr > static_cast<float>(width) && dl + dr > 0) {
    float k = static_cast<float>(width) / (dl + dr);
    dl *= k;
    dr *= k;
  }
  if (dt + db > static_cast<float>(height) && dt + db > 0) {
    float k = static_cast<float>(height) / (dt + db);
    dt *= k;
    db *= k;
  }
  auto snap = [](float v) { return static_cast<int>(std::lround(v)); };
  // `right` cannot fall below `left`, so no part gets a negative width. At width 5 with borders of
  // 2.5 each, left rounds to 3 and right would be 2; it is raised to 3 and the middle is empty.
  int left = std::clamp(snap(dl), 0, width), right = std::clamp(width - snap(dr), left, width);
  int top = std::clamp(snap(dt), 0, height), bottom = std::clamp(height - snap(db), top, height);
  slices.sx = {src.x, src.x + b.left, src.x + src.width - b.right, src.x + src.width};
  slices.sy = {src.y, src.y + b.top, src.y + src.height - b.bottom, src.y + src.height};
  slices.dx = {0, left, right, width};
  slices.dy = {0, top, bottom, height};
  slices.fillCenter = image.FillCenter();
  return slices;
}

void UiRenderer::DrawSlices(SDL_Texture* texture, const Slices& slices, int x, int y) {
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !slices.fillCenter) continue;
      SDL_Rect s{static_cast<int>(slices.sx[col]), static_cast<int>(slices.sy[row]),
                 static_cast<int>(slices.sx[col + 1] - slices.sx[col]), static_cast<int>(slices.sy[row + 1] - slices.sy[row])};
      SDL_Rect d{x + slices.dx[col], y + slices.dy[row], slices.dx[col + 1] - slices.dx[col], slices.dy[row + 1] - slices.dy[row]};
      // Skips cells without pixels, which covers borders of 0 and the unused cells of a plain
      // image.
      if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
      SDL_RenderCopy(renderer, texture, &s, &d);
    }
  }
}

SDL_Texture* UiRenderer::PreparedPicture(SDL_Texture* source, const std::string& name, const Slices& slices, int width,
                                         int height) {
  // A null result makes DrawImage record the slices themselves, so drawing still works on a
  // renderer without target textures.
  if (width <= 0 || height <= 0 || !SDL_RenderTargetSupported(renderer)) return nullptr;
  std::string key = name;
  for (const auto* values : {&slices.sx, &slices.sy}) {
    // Source edges enter the key in eighths of a pixel, so 10.5 becomes 84. The separators keep 1,
    // 23 apart from 12, 3.
    for (float v : *values) key += "|" + std::to_string(std::lround(v * 8));
  }
  for (const auto* values : {&slices.dx, &slices.dy}) {
    for (int v : *values) key += "|" + std::to_string(v);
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
  // The render target and clip in force are saved, since composing redirects both and the caller
  // may be in the middle of drawing.
  SDL_Rect clip;
  SDL_bool clipped = SDL_RenderIsClipEnabled(renderer);
  SDL_RenderGetClipRect(renderer, &clip);
  SDL_SetRenderTarget(renderer, target);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  // Blending onto the transparent target would multiply the colour by alpha now and once more when
  // drawn: white at half alpha would be stored as 0.5 and add only 0.25 to the screen. A plain
  // copy keeps colour and alpha unchanged.
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  // Modulation left on the source by an earlier draw must not be baked in. The tint is applied
  // when the piece is drawn, so one prepared picture serves all tints.
  Modulate(source, engine::Color::White());
  DrawSlices(source, slices, 0, 0);
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer, previous);
  SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
  prepared[key] = {target, frame, TextureBytes(target)};
  return target;
}

// Returns the cache entry for this text, size, weight and colour, rendering it on first use. A
// failure returns null and is not remembered, so it is tried again the next time the text is
// drawn.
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
  TextTexture entry{texture, surface->w, surface->h, frame, static_cast<std::size_t>(surface->w) * surface->h * 4};
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return &texts.emplace(key, entry).first->second;
}

void UiRenderer::DrawText(const TextTexture& text, const std::string& runText, int pixelSize, bool bold, float x, float y,
                          engine::Color color) {
  Piece piece;
  piece.kind = Piece::Kind::Copy;
  piece.texture = text.texture;
  // The position is rounded and the size is the texture's own, so the copy is not scaled and the
  // glyphs stay sharp.
  piece.area = {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), text.width, text.height};
  // Rendered in its colour; only the alpha modulates.
  piece.color = {1, 1, 1, color.a};
  engine::SignatureHasher hash;
  hash.Add(std::uint8_t{2});
  // The text is hashed, not the texture's address, so a texture released and rendered again does
  // not count as a change.
  hash.Add(std::string_view(runText));
  hash.Add(pixelSize);
  hash.Add(bold);
  hash.Add(OpaqueRgb(color));
  // Hashed as a byte, so an alpha change too small to alter the drawn value causes no repaint.
  hash.Add(Channel(color.a));
  piece.content = hash.Value();
  Record(std::move(piece));
}

void UiRenderer::DrawLabel(const engine::DrawItem& item, const engine::Canvas& canvas) {
  const engine::Label& label = *item.label;
  const engine::TextLayout& layout = label.Layout();
  float scale = canvas.ScaleFactor();
  engine::Color tint = item.graphic ? item.graphic->Tint() : engine::Color::White();
  for (const engine::TextLine& line : layout.lines) {
    for (const engine::PlacedRun& run : line.runs) {
      if (run.text.empty()) continue;
      // The layout is in canvas units and the font in screen pixels: size 14 at scale 1.5 is
      // rendered at 21. The minimum of 1 keeps a tiny scale from asking for size 0.
      int pixelSize = std::max(1, static_cast<int>(std::lround(run.style.fontSize * scale)));
      engine::Color color = engine::MultiplyColors(run.style.color, tint);
      if (color.a <= 0) continue;
      const TextTexture* text = RenderText(run.text, pixelSize, run.style.bold, color);
      if (!text) continue;
      // The rendered run sits centred in the box the label placed it in.
      engine::Rect box = canvas.CanvasToScreen(engine::Rect{item.worldRect.x + run.rect.x, item.worldRect.y + run.rect.y,
                                                            run.rect.width, run.rect.height});
      // A box 30 high with text 24 high puts the text 3 pixels down; taller text sticks out
      // equally above and below. Horizontally the run starts at the box's left edge.
      DrawText(*text, run.text, pixelSize, run.style.bold, box.x, box.y + (box.height - static_cast<float>(text->height)) / 2,
               color);
    }
  }
}

void UiRenderer::FillRect(const engine::OverlayRect& rect, engine::Color color) {
  Piece piece;
  piece.kind = Piece::Kind::Fill;
  piece.area = SnapRect(rect.x, rect.y, rect.width, rect.height);
  piece.color = color;
  // Tells Finish that this fill can stay untouched when pixels move beneath it, provided it covers
  // the whole scrolled view.
  piece.uniform = true;
  engine::SignatureHasher hash;
  hash.Add(std::uint8_t{1});
  hash.Add(color);
  piece.content = hash.Value();
  Record(std::move(piece));
}

// The side bars fit between the top and bottom ones, so a translucent colour is not blended twice
// in the corners. A frame 40 high with thickness 2 gets sides of 36.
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
  int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
  std::string run(utf8);
  const TextTexture* text = RenderText(run, size, bold, color);
  if (!text) return;
  // The fraction shares out the free space: 80 pixels of text in a width of 200 leave 120, and a
  // fraction of 0.5 starts the text 60 in.
  float x = rect.x + (rect.width - static_cast<float>(text->width)) * engine::HorizontalFraction(alignment);
  // The vertical fraction counts from the bottom while y runs down, hence the inversion: a
  // fraction of 1 gives offset 0, the top edge.
  float y = rect.y + (rect.height - static_cast<float>(text->height)) * (1.0f - engine::VerticalFraction(alignment));
  DrawText(*text, run, size, bold, x, y, color);
}

}  // namespace host
