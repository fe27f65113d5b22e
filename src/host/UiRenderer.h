#pragma once
// Draws the UI tree with an SDL renderer (the window's, or a software one on an offscreen surface
// for headless runs, through the same code): images with tint and nine-slice, labels through
// SDL_ttf with their rich-text runs, clipping of masked parts, the canvas scale. It also paints the
// overlay layers above the canvas. Textures are cached (pictures by file, rendered text runs,
// pictures composed at their drawn size) within a byte budget: text and composed pictures go when
// they have not been drawn for a while, and whenever the caches together hold more than the budget
// the least recently drawn textures go first, so pages left behind give their pictures back.
//
// A frame is recorded first (BeginFrame, the tree, the painter's calls, External) and then drawn by
// Finish: everything, or only where it differs from the last frame still on the target. Each drawn
// piece keeps its pixel area, its clip and a digest of its content, so the difference is what was
// added, removed, changed or reordered; a scrolled area whose pieces all moved by the same whole
// number of pixels has its pixels moved and only the uncovered strip drawn. Pixel edges are snapped
// to whole pixels in one place (SnapRect), so neighbouring pieces meet without gaps or overlaps and
// a piece clipped to a damaged area draws exactly the pixels a full frame draws there.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/ui/Image.h"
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

  // A recorded frame: BeginFrame, then DrawTree, the painter's calls and External in drawing
  // order, then Finish. Outside a recorded frame the painter's calls draw at once.
  void BeginFrame();
  void DrawTree(const engine::UiSystem* ui);
  // Drawing done by someone else (the overlay), within `bounds`, whose look `content` digests. It
  // sets its own clips, so it must come last.
  void External(SDL_Rect bounds, std::uint64_t content, std::function<void()> draw);
  // Draws the recorded frame: all of it, or only where it differs from the last finished frame,
  // which must still be on the target. Returns the rectangles whose pixels may have changed.
  const std::vector<SDL_Rect>& Finish(bool damageOnly);
  // Where DrawTree drew one object's own graphic this frame: its screen rectangle as drawn (at the
  // whole pixels of a scrolled area) and the clip it was drawn in. The object is named before
  // DrawTree; nothing when it drew no graphic of its own.
  struct Place {
    engine::OverlayRect rect;
    std::optional<SDL_Rect> clip;
  };
  void NotePlaceOf(const engine::SceneObject* object) {
    placeWanted = object;
    place.reset();
  }
  const std::optional<Place>& NotedPlace() const { return place; }
  // The painter's calls recorded from now on are clipped to `clip` (none: not clipped), as tree
  // items inside it are: drawn in a scrolled area's clip, a mark over an item moves with its pixels.
  void ClipPainter(std::optional<SDL_Rect> clip) { currentClip = clip; }
  // The target's pixels are gone (a new window surface, an exposure): the next Finish draws all.
  void Forget() { last.clear(); haveLast = false; }
  // Where the target's pixels can be moved directly (a scrolled area); null: never moved.
  void SetTargetSurface(std::function<SDL_Surface*()> surface) { targetSurface = std::move(surface); }
  struct FrameStats {
    std::size_t pieces = 0;     // recorded
    std::size_t drawn = 0;      // drawn into a damaged rectangle (a piece may count once per rectangle)
    long long damagedPixels = 0;
    bool moved = false;         // a scrolled area's pixels were moved
    bool full = false;
  };
  const FrameStats& LastFrameStats() const { return stats; }

  // Whole window pixels for a rectangle: both edges rounded, so rectangles that meet in canvas
  // space meet in pixels too.
  static SDL_Rect SnapRect(float x, float y, float width, float height);
  // Ends a frame: text textures not drawn for a while are released, and the least recently drawn
  // textures while the caches hold more than the budget (never one drawn in this frame).
  void EndFrame();
  void SetTextureBudget(std::size_t bytes) { textureBudget = bytes; }
  std::size_t TextureBudget() const { return textureBudget; }
  static constexpr std::size_t DefaultTextureBudget = 16u << 20;
  // Bytes of pixels the caches hold now (4 per pixel).
  std::size_t CachedTextureBytes() const;
  std::size_t CachedPictureCount() const { return pictures.size(); }
  // Outside pictures (engine::OutsidePicture) read and decoded so far, with or without success.
  std::size_t OutsideReads() const { return outsideReads; }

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
    std::array<float, 4> sx, sy;
    std::array<int, 4> dx, dy;  // whole pixels, snapped once
    bool fillCenter = true;
  };
  struct PreparedTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;
    bool opaque = false;  // every pixel's alpha is full
  };
  // One recorded piece of a frame.
  struct Piece {
    enum class Kind : std::uint8_t { Copy, Slices, Fill, External };
    Kind kind = Kind::Fill;
    SDL_Rect area{};  // every pixel it may touch, unclipped
    bool clipped = false;
    SDL_Rect clip{};
    SDL_Rect bounds{};  // area within clip and screen
    std::uint64_t content = 0;  // everything but the position
    bool uniform = false;       // one colour wherever it covers (a plain fill)
    SDL_Texture* texture = nullptr;
    bool opaque = false;  // a Copy of a texture without a transparent pixel
    engine::Color color;
    Slices slices;
    std::function<void()> external;
  };
  // What is kept of a finished frame's piece.
  struct Seen {
    SDL_Rect area{}, clip{}, bounds{};
    bool clipped = false, uniform = false;
    std::uint64_t content = 0;
  };
  void Record(Piece piece);
  void DrawPiece(const Piece& piece);
  void DrawAllPieces();
  void DrawDamage(const std::vector<SDL_Rect>& damage);
  // Moves the pixels of `area` by `shift` on the target (what was at p is at p + shift then).
  bool MovePixels(SDL_Rect area, SDL_Point shift);
  void TrimToBudget();
  void DrawImage(const engine::DrawItem& item, const engine::Canvas& canvas);
  static Slices SlicesOf(const engine::Image& image, const engine::Rect& src, const engine::Rect& screen, float scale);
  void DrawSlices(SDL_Texture* texture, const Slices& slices, int x, int y);
  // The picture composed at its drawn size, cached; null when the renderer cannot do that.
  SDL_Texture* PreparedPicture(SDL_Texture* source, const std::string& name, const Slices& slices, int width, int height);
  void DrawLabel(const engine::DrawItem& item, const engine::Canvas& canvas);
  SDL_Texture* PictureTexture(const std::string& relative);
  // A sprite's texture: its packaged picture, or its outside file, else that sprite's fallback.
  SDL_Texture* SpriteTexture(const engine::Sprite& sprite);
  SDL_Texture* OutsideTexture(const engine::Sprite& sprite);
  // The run in its colour (alpha aside), cached.
  const TextTexture* RenderText(const std::string& text, int pixelSize, bool bold, engine::Color color);
  void DrawText(const TextTexture& text, const std::string& runText, int pixelSize, bool bold, float x, float y,
                engine::Color color);

  SDL_Renderer* renderer;
  std::shared_ptr<FontCache> fonts;
  FileResolver resolveFile;
  engine::Color clearColor{0, 0, 0, 1};
  std::map<std::string, PreparedTexture, std::less<>> pictures;
  std::set<std::string, std::less<>> missingPictures;
  std::size_t outsideReads = 0;
  std::map<std::tuple<std::string, int, bool, std::uint32_t>, TextTexture> texts;
  std::map<std::string, PreparedTexture> prepared;
  std::uint64_t frame = 0;
  std::size_t textureBudget = DefaultTextureBudget;
  bool recording = false;
  std::optional<SDL_Rect> currentClip;  // the tree item's clip while it is recorded, or the painter's
  const engine::SceneObject* placeWanted = nullptr;
  std::optional<Place> place;
  std::vector<Piece> pieces;
  std::vector<Seen> last;
  // What Finish compares with, kept so that a frame reuses it.
  struct Scratch {
    std::vector<Seen> seen;
    std::vector<std::pair<std::uint64_t, std::size_t>> byKey, byShape;  // (key, index in last), sorted
    std::vector<std::size_t> taken, match;
    std::vector<bool> oldUsed, shifted, oldShifted;
    std::vector<std::tuple<int, int, int, int, int, int>> votes;  // clip and shift of each vote
  } scratch;
  bool haveLast = false;
  SDL_Point lastSize{0, 0};
  std::vector<SDL_Rect> changed;
  FrameStats stats;
  std::function<SDL_Surface*()> targetSurface;
};

}  // namespace host
