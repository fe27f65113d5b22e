#pragma once
// A side view of a blocky world, drawn in "texels" (eight per block) and scaled up afterwards with
// nearest-neighbour sampling, so every picture reads as a game screenshot in a pixel-art style.
// Scenes are built from blocks in two layers (the front, and a darker back wall for caves and rooms),
// sprites for creatures and things, and light from the sky and from glowing blocks.
#include <cstdint>
#include <string>
#include <vector>

#include "picture/Canvas.h"

namespace tools {

constexpr int blockTexels = 8;

std::uint32_t Hash(int x, int y, std::uint32_t seed);
float Random01(int x, int y, std::uint32_t seed);
float Noise1(float x, std::uint32_t seed);  // smooth value noise in [0, 1]

enum class Block : std::uint8_t {
  Air, Grass, Dirt, Stone, Sand, Gravel, Snow, Water, Lava,
  OakLog, OakLeaves, BirchLog, JungleLog, JungleLeaves,
  Planks, DarkPlanks, Bookshelf, Cobble, MossyCobble, StoneBricks, MossyBricks, Glass, Obsidian, Bedrock,
  CoalOre, IronOre, GoldOre, DiamondOre, EmeraldOre, RedstoneOre,
  Glowstone, GlowLamp, LampOff, LampOn, Farmland, HayBale, RedWool, WhiteWool,
  Torch, RedstoneWire, Wheat, YoungWheat, Flower, TallGrass, Fence, Vines,
};

bool IsOpaque(Block block);
int LightOf(Block block);
bool IsOre(Block block);
Rgba BlockTexel(Block block, int tx, int ty, int cellX, int cellY, std::uint32_t seed);
Canvas BlockIcon(Block block);  // an 8 x 8 texel picture of the block, for inventories

// A picture made of characters, one texel each; '.' is transparent and every other character is
// looked up in the palette, given as pairs of a character and a colour.
struct Sprite {
  std::vector<std::string> rows;
  std::vector<std::pair<char, Rgba>> palette;

  int Width() const;
  int Height() const { return static_cast<int>(rows.size()); }
  Canvas ToCanvas(bool mirrored = false) const;
  Sprite Recoloured(char key, Rgba colour) const;
};

enum class Sky { Day, Sunset, Night, Underground };

struct PlacedSprite {
  Canvas picture;
  int x = 0;  // texel position of the top-left corner
  int y = 0;
};

struct ExtraLight {
  int cellX = 0;
  int cellY = 0;
  int level = 0;
};

class Scene {
 public:
  Scene(int texelWidth, int texelHeight, Sky sky, std::uint32_t seed);

  int Columns() const { return columns; }
  int Rows() const { return rows; }
  Sky SkyKind() const { return sky; }
  std::uint32_t Seed() const { return seed; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < columns && y < rows; }

  Block Front(int x, int y) const;
  Block Back(int x, int y) const;
  void SetFront(int x, int y, Block block);
  void SetBack(int x, int y, Block block);
  void FillFront(int x0, int y0, int x1, int y1, Block block);  // inclusive corners
  void FillBack(int x0, int y0, int x1, int y1, Block block);

  // Places a sprite standing on the top of the given cell row (its feet on the cell's upper edge
  // when standOnRow is the ground row), centred on a cell column.
  void Stand(const Sprite& sprite, int cellX, int groundRow, bool mirrored = false, int offsetX = 0);
  void Put(const Sprite& sprite, int texelX, int texelY, bool mirrored = false);
  void PutCanvas(Canvas picture, int texelX, int texelY);
  void AddLight(int cellX, int cellY, int level) { lights.push_back({cellX, cellY, level}); }

  int ambient = 0;           // lowest light level anywhere, for rooms in daylight
  int nightVisionFrom = -1;  // texel column from which everything is seen with night vision
  bool xrayOres = false;     // ores shine through the dark with an outline, as a radar shows them
  int sunX = -1;             // texel column of the sun or moon, −1 picks one from the seed

  friend Canvas Render(const Scene& scene);

 private:
  int columns;
  int rows;
  Sky sky;
  std::uint32_t seed;
  std::vector<Block> front;
  std::vector<Block> back;
  std::vector<PlacedSprite> sprites;
  std::vector<ExtraLight> lights;
};

Canvas Render(const Scene& scene);

// Terrain helpers. Rows count from the top; a height is the row of the surface block.
std::vector<int> Heights(int columns, int baseRow, float amplitude, float scale, std::uint32_t seed);
void Ground(Scene& scene, const std::vector<int>& heights, Block top, Block under, int underDepth);
void SprinkleOres(Scene& scene, int fromRow, std::uint32_t seed, float density);
void Water(Scene& scene, int waterRow);  // fills the open cells from waterRow down
void Tree(Scene& scene, int x, int groundRow, Block log, Block leaves, int height);
void JungleTree(Scene& scene, int x, int groundRow, int height);
void Decorate(Scene& scene, const std::vector<int>& heights, std::uint32_t seed, float flowers);

// Game interface overlays drawn onto a rendered picture.
void DrawHotbar(Canvas& picture, const std::vector<Canvas>& items, int selected);
void DrawInventory(Canvas& picture, int x, int y, int columnsCount, int rowsCount, const std::vector<Canvas>& items);
void DrawRing(Canvas& picture, float cx, float cy, float radius, Rgba colour);

// Final step: scale to pixels, crop to the exact size and darken the corners a little.
Canvas Finish(const Canvas& texels, int scale, int width, int height);

}  // namespace tools
