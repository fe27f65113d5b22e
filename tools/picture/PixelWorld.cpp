/*
 * Paints side-view block scenes into texel canvases without any image files. A Scene keeps two
 * grids of blocks, a front layer and a back wall, plus sprites, lights and a few switches, and
 * Render turns it into a picture. Texture, terrain and sky details come from hashing positions
 * with a seed, so equal input gives an equal picture. The terrain helpers look at what already
 * stands in the front grid: Heights and Ground come first, then ores, trees and water, and
 * Decorate last. The hotbar, inventory and ring are drawn onto a canvas, and Finish enlarges one
 * to its final pixel size.
 */
#include "picture/PixelWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <stdexcept>

namespace tools {

namespace {

// Fixed 8 x 8 patterns: '#' marks the mortar between cobblestones, 'x' the specks of an ore.
constexpr std::array<const char*, 8> cobbleMortar = {
    "..#....#", "..#....#", "####.###", "...#.#..", "...###..", "##..#..#", ".#..####", ".####..."};
// Both tables are read as [ty][tx] with texels 0 to 7, so each needs eight rows of eight
// characters.
constexpr std::array<const char*, 8> oreSpecks = {
    "........", ".xx.....", ".xxx..x.", "..x..xx.", ".....xx.", ".x......", "xx...xx.", ".....x.."};

// Spreads the brightness evenly around the base: n from 0 to 1 gives a factor from 1 - amount/2 to
// 1 + amount/2, so an amount of 0.3 runs from 0.85 to 1.15 and the average colour stays put.
Rgba Noisy(Rgba base, float n, float amount) { return Shade(base, 1.0f - amount * 0.5f + amount * n); }

// Two boards per block, separated by the dark rows 3 and 7. In an even cellY the upper board has
// its joint at column 2 and the lower at column 6; in an odd cellY they swap.
Rgba Planked(Rgba base, int tx, int ty, int cellY, float n) {
  if (ty == 3 || ty == 7) return Shade(base, 0.68f);
  const int joint = ((ty < 4) == (cellY % 2 == 0)) ? 2 : 6;
  if (tx == joint) return Shade(base, 0.78f);
  return Noisy(base, n, 0.16f);
}

// About one texel in eleven becomes a dark speck. The hash takes texel coordinates of the whole
// scene rather than of the block, so neighbouring stones differ.
Rgba Stone(float n, int tx, int ty, int cellX, int cellY, std::uint32_t seed) {
  Rgba c = Noisy(Hex(0x7f7f84), n, 0.28f);
  if (Hash(cellX * 8 + tx + (ty > 3 ? 1 : 0), cellY * 8 + ty, seed ^ 0x51u) % 11 == 0) c = Shade(c, 0.72f);
  return c;
}

Rgba Cobble(float n, int tx, int ty) {
  if (cobbleMortar[static_cast<std::size_t>(ty)][tx] == '#') return Shade(Hex(0x5d5d62), 0.9f + 0.2f * n);
  return Noisy(Hex(0x9a9a9f), n, 0.3f);
}

// The upper course has its upright joint at column 7 and the lower one at column 3, half a block
// apart, so bricks run on across neighbouring blocks.
Rgba Bricks(float n, int tx, int ty) {
  const bool mortar = ty == 3 || ty == 7 || (ty < 3 && tx == 7) || (ty > 3 && ty < 7 && tx == 3);
  return mortar ? Hex(0x55555a) : Noisy(Hex(0x87878c), n, 0.18f);
}

// Moss is decided in two steps: each 4 x 4 quarter of a block is overgrown with a chance of about
// 45%, and inside it texels with n up to 0.3 still show the stone beneath.
Rgba Moss(Rgba under, float n, int tx, int ty, int cellX, int cellY, std::uint32_t seed) {
  const float patch = Random01(cellX * 2 + tx / 4, cellY * 2 + ty / 4, seed ^ 0x33u);
  return patch > 0.55f && n > 0.3f ? Noisy(Hex(0x4f7d2c), n, 0.35f) : under;
}

Rgba Ore(Rgba speck, float n, int tx, int ty, int cellX, int cellY, std::uint32_t seed) {
  // Each ore block turns its pattern a different way so a vein does not look stamped.
  const std::uint32_t turn = Hash(cellX, cellY, seed ^ 0x0Eu) % 4;
  // Bit 0 mirrors left to right and bit 1 top to bottom, so a turn of 3 does both and reads texel
  // (1, 0) from (6, 7).
  int px = tx, py = ty;
  if (turn & 1u) px = 7 - px;
  if (turn & 2u) py = 7 - py;
  if (oreSpecks[static_cast<std::size_t>(py)][px] == 'x') return Noisy(speck, n, 0.3f);
  // Takes the unmirrored tx and ty and the same n and seed as a plain stone block, so the rock
  // around the specks matches the stone it replaced.
  return Stone(n, tx, ty, cellX, cellY, seed);
}

// The frame is the outermost ring of texels. The darker cross in rows and columns 3 and 4 leaves
// four bright panes of 2 x 2 texels.
Rgba Lamp(Rgba frame, Rgba inside, int tx, int ty, float n) {
  if (tx == 0 || ty == 0 || tx == 7 || ty == 7) return Shade(frame, 0.9f + 0.2f * n);
  if (tx == 3 || ty == 3 || tx == 4 || ty == 4) return Shade(inside, 0.82f);
  return Noisy(inside, n, 0.15f);
}

// Alpha 0 matters beyond blending: Render treats such a texel as not covered, so the sky behind it
// keeps its own colour instead of being lit like a block.
constexpr Rgba clear{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace

// Unsigned arithmetic wraps by definition, so negative coordinates and overflow are fine here. The
// shifts and multiplications spread each input bit, which keeps neighbouring cells from looking
// related. Callers xor the seed with their own constant to get a pattern independent of the others
// at the same position.
std::uint32_t Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Keeps the upper 24 bits, which a float holds exactly, and divides by 2^24. The result is at
// least 0 and stays below 1; keeping all 32 bits could round up to 1.
float Random01(int x, int y, std::uint32_t seed) { return static_cast<float>(Hash(x, y, seed) >> 8) / 16777216.0f; }

// Smooth one-dimensional noise: random values at whole numbers, joined by an S-shaped curve that
// is flat at both ends, so there are no kinks. At x = 2.5 the result lies midway between the
// values at 2 and 3. Using floor instead of a plain cast keeps negative x correct.
float Noise1(float x, std::uint32_t seed) {
  const float cell = std::floor(x);
  const float t = x - cell;
  const float smooth = t * t * (3.0f - 2.0f * t);
  const int i = static_cast<int>(cell);
  return Random01(i, 0, seed) + (Random01(i + 1, 0, seed) - Random01(i, 0, seed)) * smooth;
}

// Decides where light stops and what throws a shadow on the back wall. A block not listed here
// counts as solid, so a new see-through block has to be added.
bool IsOpaque(Block block) {
  switch (block) {
    case Block::Air: case Block::Water: case Block::Lava: case Block::Glass: case Block::Torch:
    case Block::RedstoneWire: case Block::Wheat: case Block::YoungWheat: case Block::Flower:
    case Block::TallGrass: case Block::Fence: case Block::Vines: case Block::OakLeaves: case Block::JungleLeaves:
      return false;
    default:
      return true;
  }
}

// Levels run from 0 to 15, as in Spread. Blocks of level 14 and up also get a halo in Render,
// which leaves out the redstone wire.
int LightOf(Block block) {
  switch (block) {
    case Block::Glowstone: case Block::GlowLamp: case Block::LampOn: case Block::Lava: return 15;
    case Block::Torch: return 14;
    case Block::RedstoneWire: return 5;
    default: return 0;
  }
}

// Depends on the order of the enum: whatever stands between CoalOre and RedstoneOre counts as ore.
bool IsOre(Block block) { return block >= Block::CoalOre && block <= Block::RedstoneOre; }

// Gives one texel of a block's texture. tx and ty must lie in 0 to 7, since the patterns write out
// 8 and 7 instead of using blockTexels. One random number n per texel drives both the choice of
// colour and its brightness.
Rgba BlockTexel(Block block, int tx, int ty, int cellX, int cellY, std::uint32_t seed) {
  const float n = Random01(cellX * 8 + tx, cellY * 8 + ty, seed);
  switch (block) {
    case Block::Air: return clear;
    case Block::Grass: {
      // Two full rows of green, then a ragged edge: about 55% of the third row and 15% of the
      // fourth are green too.
      const bool top = ty < 2 || (ty == 2 && n > 0.45f) || (ty == 3 && n > 0.85f);
      return top ? Noisy(Hex(0x62ad3c), n, 0.3f) : Noisy(Hex(0x8b5a32), n, 0.32f);
    }
    case Block::Dirt: return Noisy(n > 0.9f ? Hex(0x6e4526) : Hex(0x8b5a32), n, 0.32f);
    case Block::Stone: return Stone(n, tx, ty, cellX, cellY, seed);
    case Block::Sand: return Noisy(Hex(0xdfcd8f), n, 0.14f);
    case Block::Gravel: return Noisy(n > 0.6f ? Hex(0x9a9190) : Hex(0x6f6867), n, 0.3f);
    case Block::Snow: {
      const bool top = ty < 3 || (ty == 3 && n > 0.5f);
      return top ? Noisy(Hex(0xf4f8ff), n, 0.08f) : Noisy(Hex(0x8b5a32), n, 0.32f);
    }
    case Block::Water: {
      // One texel in nine, moving three to the left with each row: in cell 0 the ripples sit at
      // column 0 in row 0, column 6 in row 1 and column 3 in row 2.
      const bool ripple = (tx + ty * 3 + cellX * 5) % 9 == 0;
      return ripple ? Hex(0x6ea8f0, 0.8f) : WithAlpha(Noisy(Hex(0x2f65c8), n, 0.12f), 0.78f);
    }
    case Block::Lava: return Noisy(n > 0.7f ? Hex(0xffc23a) : Hex(0xe8611a), n, 0.25f);
    case Block::OakLog: return Noisy(tx % 3 == 0 ? Hex(0x4d3820) : Hex(0x6d5230), n, 0.2f);
    case Block::BirchLog: {
      // The hash leaves out tx, so a marked row is dark across columns 2 to 5 as one stripe
      // instead of as single dots.
      const bool mark = Hash(cellX, cellY * 8 + ty, seed ^ 0xB1u) % 5 == 0 && tx > 1 && tx < 6;
      return mark ? Hex(0x2b2b2b) : Noisy(Hex(0xdcd7c6), n, 0.1f);
    }
    case Block::JungleLog: return Noisy(tx % 4 == 1 ? Hex(0x4a3a1f) : Hex(0x5f4d2a), n, 0.25f);
    case Block::OakLeaves:
      return n < 0.14f ? Hex(0x1f4a17) : Noisy(Hex(0x3f8f2e), n, 0.55f);
    case Block::JungleLeaves:
      return n < 0.12f ? Hex(0x17421a) : Noisy(n > 0.85f ? Hex(0x58b536) : Hex(0x2f8a28), n, 0.5f);
    case Block::Planks: return Planked(Hex(0xb3864e), tx, ty, cellY, n);
    case Block::DarkPlanks: return Planked(Hex(0x5e3f21), tx, ty, cellY, n);
    case Block::Bookshelf: {
      // The shelves pass row 0 to Planked, because row 7 would come back as the dark gap and row 4
      // would move the joint.
      if (ty == 0 || ty == 7 || ty == 4) return Planked(Hex(0xb3864e), tx, 0, cellY, n);
      static const std::array<Rgba, 6> spines = {Hex(0xa8322d), Hex(0x2f5aa8), Hex(0x3d8a3a), Hex(0x8a5a2b),
                                                 Hex(0x7a3d99), Hex(0xc9a13a)};
      // Each book is two texels wide, four to a shelf, and the two shelves hash separately. The
      // odd column is darkened below so that equal neighbours still look like two books.
      const Rgba spine = spines[Hash(cellX * 4 + tx / 2, cellY * 2 + (ty > 4 ? 1 : 0), seed) % spines.size()];
      return tx % 2 == 1 ? Shade(spine, 0.75f) : spine;
    }
    case Block::Cobble: return Cobble(n, tx, ty);
    case Block::MossyCobble: return Moss(Cobble(n, tx, ty), n, tx, ty, cellX, cellY, seed);
    case Block::StoneBricks: return Bricks(n, tx, ty);
    case Block::MossyBricks: return Moss(Bricks(n, tx, ty), n, tx, ty, cellX, cellY, seed);
    case Block::Glass: {
      if (tx == 0 || ty == 0 || tx == 7 || ty == 7) return Hex(0xd7eef5, 0.9f);
      if ((tx - ty == 2 || tx - ty == 3) && ty < 4) return Hex(0xffffff, 0.55f);
      return Hex(0xcfe9f5, 0.14f);
    }
    case Block::Obsidian: return n > 0.85f ? Hex(0x4b2c73) : Noisy(Hex(0x1b1329), n, 0.4f);
    case Block::Bedrock: return Noisy(n > 0.5f ? Hex(0x555555) : Hex(0x2b2b2b), n, 0.5f);
    case Block::CoalOre: return Ore(Hex(0x26262a), n, tx, ty, cellX, cellY, seed);
    case Block::IronOre: return Ore(Hex(0xd9ae8f), n, tx, ty, cellX, cellY, seed);
    case Block::GoldOre: return Ore(Hex(0xf7d53c), n, tx, ty, cellX, cellY, seed);
    case Block::DiamondOre: return Ore(Hex(0x62ece3), n, tx, ty, cellX, cellY, seed);
    case Block::EmeraldOre: return Ore(Hex(0x2fd870), n, tx, ty, cellX, cellY, seed);
    case Block::RedstoneOre: return Ore(Hex(0xe3231f), n, tx, ty, cellX, cellY, seed);
    case Block::Glowstone: return Noisy(n > 0.55f ? Hex(0xffe27a) : Hex(0xcf8f30), n, 0.3f);
    case Block::GlowLamp: return Lamp(Hex(0xa5771f), Hex(0xfff0a6), tx, ty, n);
    case Block::LampOff: return Lamp(Hex(0x6b4a2a), Hex(0x4a2c1c), tx, ty, n);
    case Block::LampOn: return Lamp(Hex(0x8a5a2a), Hex(0xffcf6b), tx, ty, n);
    case Block::Farmland:
      return ty < 2 ? Noisy(Hex(0x4a2f18), n, 0.3f) : Noisy(ty % 2 ? Hex(0x6a4424) : Hex(0x5b3a1e), n, 0.3f);
    case Block::HayBale:
      return (ty == 2 || ty == 5) ? Hex(0x9c7418) : Noisy(tx % 2 ? Hex(0xd6b23c) : Hex(0xe3c24a), n, 0.2f);
    case Block::RedWool: return Noisy(Hex(0xb02e26), n, 0.18f);
    case Block::WhiteWool: return Noisy(Hex(0xe9ecec), n, 0.1f);
    case Block::Torch:
      if (tx >= 3 && tx <= 4 && ty >= 3) return ty == 3 ? Hex(0x3b2612) : Hex(0x7a5530);
      if (tx >= 3 && tx <= 4 && ty == 2) return Hex(0xffb53a);
      if (tx >= 3 && tx <= 4 && ty == 1) return Hex(0xfff3b0);
      return clear;
    case Block::RedstoneWire:
      if (ty == 7) return Shade(Hex(0xe01818), 0.85f + 0.3f * n);
      if (ty == 6 && (tx == 3 || tx == 4)) return Hex(0xff4a3a);
      return clear;
    case Block::Wheat: case Block::YoungWheat: {
      const bool young = block == Block::YoungWheat;
      // Stalks grow in odd columns, where stalk % 2 depends on cellX alone, so the stalks of one
      // cell share a height: ripe wheat starts at row 2 in even cells and at row 1 in odd ones.
      const int stalk = (tx * 5 + cellX) % 4;
      const int top = young ? 4 + stalk % 2 : 1 + stalk % 2;
      if (tx % 2 == 0 || ty < top) return clear;
      if (young) return Noisy(Hex(0x59b33a), n, 0.3f);
      return ty < top + 2 ? Noisy(Hex(0xd9b443), n, 0.3f) : Noisy(Hex(0xa58f3a), n, 0.3f);
    }
    case Block::Flower: {
      // Hashed per cell, not per texel, so that a whole flower has one colour.
      const bool red = Hash(cellX, cellY, seed ^ 0xF1u) % 2 == 0;
      if ((tx == 3 || tx == 4) && ty >= 4) return Hex(0x3f8a2a);
      if (tx >= 2 && tx <= 5 && ty >= 2 && ty <= 3) return red ? Hex(0xe0352b) : Hex(0xf2d02c);
      if ((tx == 3 || tx == 4) && ty == 1) return red ? Hex(0xf06a5a) : Hex(0xfff07a);
      return clear;
    }
    case Block::TallGrass: {
      // Each blade picks its own top between rows 3 and 6; the hash takes the column but not ty,
      // otherwise a blade would break up into dots.
      const int top = 3 + static_cast<int>(Hash(cellX * 8 + tx, cellY, seed ^ 0x7Au) % 4);
      return (tx % 2 == (cellX % 2) && ty >= top) ? Noisy(Hex(0x5aa538), n, 0.4f) : clear;
    }
    case Block::Fence:
      // Row 0 and cell 0 keep Planked away from its dark gap rows, which would cut through the
      // posts.
      if ((tx == 3 || tx == 4) || ty == 2 || ty == 5) return Planked(Hex(0xa57a45), tx, 0, 0, n);
      return clear;
    case Block::Vines: {
      // A length of 0 to 8 per column: some strands are missing, others reach the bottom of the
      // cell.
      const int length = static_cast<int>(Hash(cellX * 8 + tx, cellY, seed ^ 0x5Eu) % 9);
      return (tx % 3 != 1 && ty < length) ? Noisy(Hex(0x3d7d25), n, 0.4f) : clear;
    }
  }
  // Reached by a block value that has no case above. It is drawn as nothing, although IsOpaque
  // counts it as solid unless it is listed there.
  return clear;
}

// The cell and seed are fixed, so the icon of a block looks the same on each call.
Canvas BlockIcon(Block block) {
  Canvas icon(blockTexels, blockTexels);
  for (int y = 0; y < blockTexels; ++y) {
    for (int x = 0; x < blockTexels; ++x) icon.Set(x, y, BlockTexel(block, x, y, 3, 5, 77u));
  }
  return icon;
}

// Rows may differ in length; the longest one counts, and a sprite without rows has width 0.
int Sprite::Width() const {
  std::size_t widest = 0;
  for (const auto& row : rows) widest = std::max(widest, row.size());
  return static_cast<int>(widest);
}

// A '.' leaves the canvas untouched, as does the missing end of a short row. Any other key without
// a palette entry throws. Mirroring uses the full width, so at width 5 column 0 goes to column 4
// and the gap of a short row ends up on the left.
Canvas Sprite::ToCanvas(bool mirrored) const {
  Canvas picture(Width(), Height());
  for (int y = 0; y < Height(); ++y) {
    const std::string& row = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      const char key = row[static_cast<std::size_t>(x)];
      if (key == '.') continue;
      const auto found = std::find_if(palette.begin(), palette.end(), [key](const auto& p) { return p.first == key; });
      if (found == palette.end()) throw std::runtime_error(std::string("sprite colour missing: ") + key);
      picture.Set(mirrored ? Width() - 1 - x : x, y, found->second);
    }
  }
  return picture;
}

// Works on a copy, so one sprite can serve for several variants. A key that is not in the palette
// gives back an unchanged copy.
Sprite Sprite::Recoloured(char key, Rgba colour) const {
  Sprite copy = *this;
  for (auto& entry : copy.palette) {
    if (entry.first == key) entry.second = colour;
  }
  return copy;
}

// Rounds up to whole cells: with 8 texels per block, a width of 100 gives 13 columns or 104
// texels, and the excess can be cropped by Finish. The grids are sized from columns and rows, and
// members are initialised in the order of their declaration, so those two must be declared before
// front and back.
Scene::Scene(int texelWidth, int texelHeight, Sky skyKind, std::uint32_t sceneSeed)
    : columns((texelWidth + blockTexels - 1) / blockTexels),
      rows((texelHeight + blockTexels - 1) / blockTexels),
      sky(skyKind),
      seed(sceneSeed),
      front(static_cast<std::size_t>(columns) * rows, Block::Air),
      back(static_cast<std::size_t>(columns) * rows, Block::Air) {}

// Outside the grid reads as Air, so the helpers can look past an edge without checking first.
Block Scene::Front(int x, int y) const { return Inside(x, y) ? front[static_cast<std::size_t>(y) * columns + x] : Block::Air; }
Block Scene::Back(int x, int y) const { return Inside(x, y) ? back[static_cast<std::size_t>(y) * columns + x] : Block::Air; }

// Writes outside the grid are dropped, which lets a tree crown hang over the edge of the picture.
void Scene::SetFront(int x, int y, Block block) {
  if (Inside(x, y)) front[static_cast<std::size_t>(y) * columns + x] = block;
}

void Scene::SetBack(int x, int y, Block block) {
  if (Inside(x, y)) back[static_cast<std::size_t>(y) * columns + x] = block;
}

// The corners may come in any order and are both included: from x = 2 to x = 0 fills three
// columns.
void Scene::FillFront(int x0, int y0, int x1, int y1, Block block) {
  for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) SetFront(x, y, block);
  }
}

void Scene::FillBack(int x0, int y0, int x1, int y1, Block block) {
  for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) SetBack(x, y, block);
  }
}

// groundRow is the row of the block being stood on. With 8 texels per block, a sprite 6 wide and
// 16 high at cell 4 on row 10 goes to x = 32 + 4 - 3 = 33 and y = 80 - 16 = 64, so its lowest
// texel row is 79, just above the ground.
void Scene::Stand(const Sprite& sprite, int cellX, int groundRow, bool mirrored, int offsetX) {
  Put(sprite, cellX * blockTexels + blockTexels / 2 - sprite.Width() / 2 + offsetX,
      groundRow * blockTexels - sprite.Height(), mirrored);
}

// The sprite becomes a canvas right away, so a missing palette colour throws here and not in
// Render. Sprites are drawn in the order they were added, later ones on top.
void Scene::Put(const Sprite& sprite, int texelX, int texelY, bool mirrored) {
  sprites.push_back({sprite.ToCanvas(mirrored), texelX, texelY});
}

void Scene::PutCanvas(Canvas picture, int texelX, int texelY) { sprites.push_back({std::move(picture), texelX, texelY}); }

namespace {

struct Light {
  float r, g, b;
};

// Level of a cell open to the sky. The 0 for Underground makes LightMap skip the sky altogether.
int SkyLevel(Sky sky) {
  switch (sky) {
    case Sky::Day: return 15;
    case Sky::Sunset: return 12;
    case Sky::Night: return 9;
    case Sky::Underground: return 0;
  }
  return 15;
}

Light SkyTint(Sky sky) {
  switch (sky) {
    case Sky::Day: return {1.0f, 1.0f, 1.0f};
    case Sky::Sunset: return {1.05f, 0.9f, 0.8f};
    case Sky::Night: return {0.62f, 0.7f, 1.0f};
    case Sky::Underground: return {0.55f, 0.6f, 0.75f};
  }
  return {1.0f, 1.0f, 1.0f};
}

// Each level below 15 loses 14%: level 15 gives 1, 14 gives 0.86 and 13 about 0.74. Level 0 is cut
// to exactly 0, so unlit cells get no lamp light at all.
float Brightness(int level) { return level <= 0 ? 0.0f : std::pow(0.86f, static_cast<float>(15 - level)); }

// Nothing is drawn fully black: a screenshot still shows the shape of the rock in the dark.
float Floor(Sky sky) {
  switch (sky) {
    case Sky::Day: return 0.3f;
    case Sky::Sunset: return 0.24f;
    case Sky::Night: return 0.16f;
    case Sky::Underground: return 0.22f;
  }
  return 0.2f;
}

// Light levels per cell, spread the way the game does it: one level less per open cell, two less
// into solid blocks (which pass no further), so the ground darkens a few blocks below its surface.
std::vector<int> Spread(const Scene& scene, std::vector<int> level) {
  const int w = scene.Columns(), h = scene.Rows();
  // All lit cells start in the queue together, and a cell is queued again when a better path
  // raises its level. Each step costs at least 1 and levels only rise, so the loop ends.
  std::deque<int> queue;
  for (int i = 0; i < w * h; ++i) {
    if (level[static_cast<std::size_t>(i)] > 0) queue.push_back(i);
  }
  while (!queue.empty()) {
    const int at = queue.front();
    queue.pop_front();
    const int x = at % w, y = at / w;
    // A solid block receives light but does not hand it on. Glowing blocks are exempt, otherwise
    // glowstone, which is opaque, could not light its surroundings.
    if (IsOpaque(scene.Front(x, y)) && LightOf(scene.Front(x, y)) == 0) continue;
    const int here = level[static_cast<std::size_t>(at)];
    constexpr std::array<std::pair<int, int>, 4> steps = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    for (const auto& [dx, dy] : steps) {
      const int nx = x + dx, ny = y + dy;
      if (!scene.Inside(nx, ny)) continue;
      const Block next = scene.Front(nx, ny);
      // Leaves let light through but cost as much as a solid block, so it gets dim below a crown.
      // From a torch at 14, an open neighbour gets 13 and a solid block behind that gets 11.
      const int cost = IsOpaque(next) ? 2 : (next == Block::OakLeaves || next == Block::JungleLeaves ? 2 : 1);
      const int value = here - cost;
      int& target = level[static_cast<std::size_t>(ny * w + nx)];
      if (value > target) {
        target = value;
        queue.push_back(ny * w + nx);
      }
    }
  }
  return level;
}

// Sky light and block light are spread separately, because the first takes the tint of the sky and
// the second a warm one; they are added per cell at the end.
std::vector<Light> LightMap(const Scene& scene, const std::vector<ExtraLight>& extra) {
  const int w = scene.Columns(), h = scene.Rows();
  std::vector<int> skyLevel(static_cast<std::size_t>(w * h), 0);
  std::vector<int> blockLevel(static_cast<std::size_t>(w * h), 0);
  const int open = SkyLevel(scene.SkyKind());
  // Sky light falls straight down at full strength and includes the first opaque block, so the
  // surface itself is bright. Spread then carries it sideways under overhangs.
  for (int x = 0; x < w && open > 0; ++x) {
    for (int y = 0; y < h; ++y) {
      skyLevel[static_cast<std::size_t>(y * w + x)] = open;
      if (IsOpaque(scene.Front(x, y))) break;
    }
  }
  for (int i = 0; i < w * h; ++i) blockLevel[static_cast<std::size_t>(i)] = LightOf(scene.Front(i % w, i / w));
  for (const auto& light : extra) {
    if (scene.Inside(light.cellX, light.cellY)) {
      int& level = blockLevel[static_cast<std::size_t>(light.cellY * w + light.cellX)];
      // Taking the larger level means an extra light cannot dim a block that already glows
      // brighter.
      level = std::max(level, light.level);
    }
  }
  skyLevel = Spread(scene, std::move(skyLevel));
  blockLevel = Spread(scene, std::move(blockLevel));
  const Light tint = SkyTint(scene.SkyKind());
  std::vector<Light> map(static_cast<std::size_t>(w * h));
  for (int i = 0; i < w * h; ++i) {
    // The ambient level lifts dark cells and Floor sets the lowest brightness. At night with no
    // ambient, an open cell has level 9 and gets 0.86^6, about 0.40, while a buried one gets 0.16.
    const float sky = std::max(Floor(scene.SkyKind()), Brightness(std::max(skyLevel[static_cast<std::size_t>(i)], scene.ambient)));
    const float lamp = Brightness(blockLevel[static_cast<std::size_t>(i)]) * 1.1f;
    // Lamps give less green and still less blue, hence their warm light. The sum may exceed 1;
    // Render limits it.
    map[static_cast<std::size_t>(i)] = {tint.r * sky + 1.0f * lamp, tint.g * sky + 0.8f * lamp,
                                        tint.b * sky + 0.55f * lamp};
  }
  return map;
}

// Smooth lighting: the light of a texel blends the four nearest cell centres.
Light LightAt(const std::vector<Light>& map, int columns, int rows, int tx, int ty) {
  // Subtracting half a cell puts whole numbers at cell centres. With 8 texels per block, texel 8
  // gives 0.5625, a blend of cells 0 and 1, while texel 0 gives -0.4375 and is clamped to cell 0,
  // so the light stays flat along the border.
  const float fx = (static_cast<float>(tx) + 0.5f) / blockTexels - 0.5f;
  const float fy = (static_cast<float>(ty) + 0.5f) / blockTexels - 0.5f;
  const int x0 = std::clamp(static_cast<int>(std::floor(fx)), 0, columns - 1);
  const int y0 = std::clamp(static_cast<int>(std::floor(fy)), 0, rows - 1);
  const int x1 = std::min(x0 + 1, columns - 1), y1 = std::min(y0 + 1, rows - 1);
  const float ax = std::clamp(fx - static_cast<float>(x0), 0.0f, 1.0f);
  const float ay = std::clamp(fy - static_cast<float>(y0), 0.0f, 1.0f);
  const auto at = [&](int x, int y) { return map[static_cast<std::size_t>(y * columns + x)]; };
  const auto lerp = [](Light a, Light b, float t) {
    return Light{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
  };
  return lerp(lerp(at(x0, y0), at(x1, y0), ax), lerp(at(x0, y1), at(x1, y1), ax), ay);
}

Rgba SkyColour(Sky sky, float t) {  // t = 0 at the top, 1 at the bottom of the picture
  switch (sky) {
    case Sky::Day: return Mix(Hex(0x4f94e0), Hex(0xc4e6ff), std::min(1.0f, t * 1.4f));
    // Both ramps share the middle colour at t = 0.45, so no seam shows there; the second is
    // finished at t = 0.8.
    case Sky::Sunset:
      return t < 0.45f ? Mix(Hex(0x33407e), Hex(0xd8745a), t / 0.45f)
                       : Mix(Hex(0xd8745a), Hex(0xf6c56a), std::min(1.0f, (t - 0.45f) / 0.35f));
    case Sky::Night: return Mix(Hex(0x070b1e), Hex(0x23305e), std::min(1.0f, t * 1.3f));
    case Sky::Underground: return Mix(Hex(0x111116), Hex(0x0a0a0d), t);
  }
  return Hex(0);
}

// Paints from far to near, each part over the one before: gradient, stars, sun or moon, hills,
// clouds. Underground stops after the gradient.
void DrawSky(Canvas& picture, const Scene& scene) {
  const int w = picture.Width(), h = picture.Height();
  const Sky sky = scene.SkyKind();
  for (int y = 0; y < h; ++y) {
    const float t = static_cast<float>(y) / static_cast<float>(h);
    for (int x = 0; x < w; ++x) picture.Set(x, y, SkyColour(sky, t));
  }
  if (sky == Sky::Underground) return;
  if (sky == Sky::Night) {
    for (int y = 0; y < h * 2 / 3; ++y) {
      for (int x = 0; x < w; ++x) {
        // Roughly 0.8% of the texels in the upper two thirds become stars, and the 0.3% with the
        // highest values are pure white.
        const float r = Random01(x, y, scene.Seed() ^ 0x57A2u);
        if (r > 0.992f) picture.Set(x, y, Mix(Hex(0xffffff), Hex(0xb9c8ff), r > 0.997f ? 0.0f : 0.6f));
      }
    }
  }
  // The sun (or moon): a square disc with a soft square halo, as blocky games draw it.
  const int size = sky == Sky::Night ? 9 : 12;
  // A negative sunX lets the seed choose a place between 58% and 88% of the width; otherwise it is
  // the texel column of the centre.
  const int cx = scene.sunX >= 0 ? scene.sunX
                                 : static_cast<int>((0.58f + 0.3f * Random01(1, 2, scene.Seed())) * static_cast<float>(w));
  const int cy = sky == Sky::Sunset ? h * 38 / 100 : h * 16 / 100;
  const Rgba disc = sky == Sky::Night ? Hex(0xe9edf5) : (sky == Sky::Sunset ? Hex(0xffd27a) : Hex(0xfff6c9));
  // The squares shrink from 36 to 16 texels for a disc of 12, so the middle lies under all six
  // faint layers and the rim under one.
  for (int ring = 6; ring >= 1; --ring) {
    const int half = size / 2 + ring * 2;
    picture.FillRect(cx - half, cy - half, half * 2, half * 2, WithAlpha(disc, sky == Sky::Night ? 0.025f : 0.04f));
  }
  picture.FillRect(cx - size / 2, cy - size / 2, size, size, disc);
  if (sky == Sky::Night) {
    picture.FillRect(cx - 2, cy - 1, 2, 2, Hex(0xc4cad8));
    picture.FillRect(cx + 1, cy + 2, 3, 2, Hex(0xc4cad8));
  }
  // Two layers of far hills, paler the further away, for depth behind the blocks.
  const Rgba horizon = SkyColour(sky, 0.8f);
  const Rgba hillFar = sky == Sky::Night ? Hex(0x1c2a4a) : (sky == Sky::Sunset ? Hex(0x7d5a78) : Hex(0x7fa7c9));
  const Rgba hillNear = sky == Sky::Night ? Hex(0x16243a) : (sky == Sky::Sunset ? Hex(0x5b4466) : Hex(0x5e8fa8));
  for (int layer = 0; layer < 2; ++layer) {
    const Rgba colour = Mix(layer == 0 ? hillFar : hillNear, horizon, layer == 0 ? 0.35f : 0.12f);
    for (int x = 0; x < w; ++x) {
      // Rounding x, and below also top, to even numbers makes steps of two texels. The far layer
      // has broader waves and starts higher, and the near one is painted over it. Either swings by
      // at most 11% of the picture height.
      const float n = Noise1(static_cast<float>(x / 2 * 2) / (layer == 0 ? 38.0f : 22.0f),
                             scene.Seed() + 11u + static_cast<std::uint32_t>(layer));
      const int top = h * (layer == 0 ? 40 : 52) / 100 + static_cast<int>((n - 0.5f) * static_cast<float>(h) * 0.22f);
      for (int y = (top / 2) * 2; y < h; ++y) picture.Set(x, y, colour);
    }
  }
  // Flat blocky clouds drifting in one band.
  const Rgba cloud = sky == Sky::Night ? Hex(0x3a4670, 0.75f) : (sky == Sky::Sunset ? Hex(0xffd9c4, 0.85f) : Hex(0xffffff, 0.9f));
  // The number of clouds grows with the width: 320 texels give 10. The second arguments 7, 8 and 9
  // give each cloud unrelated values for column, row and length.
  for (int i = 0; i < w / 40 + 2; ++i) {
    const int cxCloud = static_cast<int>(Random01(i, 7, scene.Seed()) * static_cast<float>(w));
    const int cyCloud = h / 12 + static_cast<int>(Random01(i, 8, scene.Seed()) * static_cast<float>(h) / 5.0f);
    const int length = 14 + static_cast<int>(Random01(i, 9, scene.Seed()) * 22.0f);
    picture.FillRect(cxCloud, cyCloud, length, 4, cloud);
    picture.FillRect(cxCloud + 4, cyCloud - 3, length / 2, 3, cloud);
    picture.FillRect(cxCloud, cyCloud + 4, length, 1, Shade(cloud, 0.85f));
  }
}

}  // namespace

// The picture covers whole cells, so it can be larger than the size the scene was asked for. Light
// is applied after blocks and sprites are in place, so that both are shaded alike.
Canvas Render(const Scene& scene) {
  const int w = scene.columns * blockTexels, h = scene.rows * blockTexels;
  Canvas picture(w, h);
  DrawSky(picture, scene);
  // Marks texels covered by a block, wall or sprite. The rest is sky, which must not be darkened
  // by the light map.
  std::vector<bool> lit(static_cast<std::size_t>(w * h), false);
  for (int cy = 0; cy < scene.rows; ++cy) {
    for (int cx = 0; cx < scene.columns; ++cx) {
      const Block behind = scene.Back(cx, cy);
      const Block block = scene.Front(cx, cy);
      for (int ty = 0; ty < blockTexels; ++ty) {
        for (int tx = 0; tx < blockTexels; ++tx) {
          const int x = cx * blockTexels + tx, y = cy * blockTexels + ty;
          if (behind != Block::Air) {
            // The changed seed keeps a wall from repeating the exact texture of the same block in
            // front of it.
            const Rgba wall = BlockTexel(behind, tx, ty, cx, cy, scene.seed ^ 0xBAC4u);
            // The back wall is darker, and the front blocks cast a short shadow onto it, down and to the right.
            const Block caster = scene.Front((x - 3) / blockTexels, (y - 3) / blockTexels);
            // The bounds check is needed because integer division rounds towards zero: (1 - 3) /
            // blockTexels is 0, so texels at the border would find a caster in the first cell. In
            // shadow the wall drops from 0.56 to about 0.31.
            const float shadow = x >= 3 && y >= 3 && IsOpaque(caster) ? 0.55f : 1.0f;
            picture.Blend(x, y, Shade(wall, 0.56f * shadow));
            lit[static_cast<std::size_t>(y * w + x)] = lit[static_cast<std::size_t>(y * w + x)] || wall.a > 0.0f;
          }
          const Rgba texel = BlockTexel(block, tx, ty, cx, cy, scene.seed);
          picture.Blend(x, y, texel);
          // Even faint glass counts as covered, so sky seen through a window is shaded with the
          // light of its cell.
          if (texel.a > 0.0f) lit[static_cast<std::size_t>(y * w + x)] = true;
        }
      }
    }
  }
  for (const auto& placed : scene.sprites) {
    picture.Draw(placed.picture, placed.x, placed.y);
    for (int y = 0; y < placed.picture.Height(); ++y) {
      for (int x = 0; x < placed.picture.Width(); ++x) {
        const int px = placed.x + x, py = placed.y + y;
        // A sprite may stick out of the picture, so its texels need this check before they index
        // the mask.
        if (picture.Contains(px, py) && placed.picture.Get(x, y).a > 0.0f) lit[static_cast<std::size_t>(py * w + px)] = true;
      }
    }
  }

  const auto lightMap = LightMap(scene, scene.lights);
  // Copied before lighting, so that the ore highlight can bring back full colours in a dark cave.
  const Canvas unlit = picture;
  picture.ForEach([&](int x, int y, Rgba c) {
    // nightVisionFrom is a texel column and a negative value turns the effect off. From that
    // column to the right the light map is ignored and a green cast is used, which allows a before
    // and after in one picture.
    const bool nightVision = scene.nightVisionFrom >= 0 && x >= scene.nightVisionFrom;
    if (!lit[static_cast<std::size_t>(y * w + x)]) {
      return nightVision ? Mix(c, Hex(0x7cc4a4), 0.45f) : c;
    }
    if (nightVision) return Rgba{std::min(1.0f, c.r * 0.9f), std::min(1.0f, c.g * 1.08f), std::min(1.0f, c.b * 0.92f), c.a};
    const Light l = LightAt(lightMap, scene.columns, scene.rows, x, y);
    // Light is capped at 1.25 before it is applied, so texels near a lamp brighten a little
    // without burning out to white.
    return Rgba{std::min(1.0f, c.r * std::min(l.r, 1.25f)), std::min(1.0f, c.g * std::min(l.g, 1.25f)),
                std::min(1.0f, c.b * std::min(l.b, 1.25f)), c.a};
  });

  // Has to follow the lighting pass, which would otherwise darken the ores again. The outline also
  // covers any sprite in front of the ore.
  if (scene.xrayOres) {
    for (int cy = 0; cy < scene.rows; ++cy) {
      for (int cx = 0; cx < scene.columns; ++cx) {
        if (!IsOre(scene.Front(cx, cy))) continue;
        for (int ty = 0; ty < blockTexels; ++ty) {
          for (int tx = 0; tx < blockTexels; ++tx) {
            const int x = cx * blockTexels + tx, y = cy * blockTexels + ty;
            const bool edge = tx == 0 || ty == 0 || tx == 7 || ty == 7;
            picture.Set(x, y, edge ? Hex(0x9dffb0) : unlit.Get(x, y));
          }
        }
      }
    }
  }

  // Warm halos around glowing blocks and lights in the dark, like a soft bloom.
  if (scene.sky != Sky::Day) {
    const float strength = scene.sky == Sky::Sunset ? 0.10f : 0.22f;
    std::vector<ExtraLight> glows = scene.lights;
    for (int cy = 0; cy < scene.rows; ++cy) {
      for (int cx = 0; cx < scene.columns; ++cx) {
        // Torches and brighter blocks get a halo; entries of scene.lights get one whatever their
        // level.
        if (LightOf(scene.Front(cx, cy)) >= 14) glows.push_back({cx, cy, LightOf(scene.Front(cx, cy))});
      }
    }
    for (const auto& glow : glows) {
      const float gx = static_cast<float>(glow.cellX * blockTexels + 4), gy = static_cast<float>(glow.cellY * blockTexels + 3);
      const int radius = 18;
      for (int y = static_cast<int>(gy) - radius; y <= static_cast<int>(gy) + radius; ++y) {
        for (int x = static_cast<int>(gx) - radius; x <= static_cast<int>(gx) + radius; ++x) {
          if (!picture.Contains(x, y)) continue;
          const float d = std::hypot(static_cast<float>(x) - gx, static_cast<float>(y) - gy) / static_cast<float>(radius);
          if (d >= 1.0f) continue;
          // The halo fades with the square of the remaining distance: at night it adds 0.22 in the
          // centre and 0.055 halfway out. Each glow reads the picture again, so overlapping halos
          // add up until a channel reaches 1.
          const float a = strength * (1.0f - d) * (1.0f - d);
          const Rgba c = picture.Get(x, y);
          picture.Set(x, y, {std::min(1.0f, c.r + a), std::min(1.0f, c.g + a * 0.72f), std::min(1.0f, c.b + a * 0.35f), c.a});
        }
      }
    }
  }
  return picture;
}

std::vector<int> Heights(int columns, int baseRow, float amplitude, float scale, std::uint32_t seed) {
  std::vector<int> heights(static_cast<std::size_t>(columns));
  for (int x = 0; x < columns; ++x) {
    const float n = Noise1(static_cast<float>(x) / scale, seed) * 0.7f + Noise1(static_cast<float>(x) / (scale * 0.4f), seed + 1u) * 0.3f;
    heights[static_cast<std::size_t>(x)] = baseRow + static_cast<int>(std::lround((n - 0.5f) * 2.0f * amplitude));
  }
  return heights;
}

// Needs a height for each column of the scene. With surface 10 and underDepth 3, row 10 is top,
// rows 11 to 13 are under and the rest is stone. A surface above the picture starts at row 0
// without its top block, and one below the picture draws nothing.
void Ground(Scene& scene, const std::vector<int>& heights, Block top, Block under, int underDepth) {
  for (int x = 0; x < scene.Columns(); ++x) {
    const int surface = heights[static_cast<std::size_t>(x)];
    for (int y = std::max(0, surface); y < scene.Rows(); ++y) {
      const Block block = y == surface ? top : (y <= surface + underDepth ? under : Block::Stone);
      scene.SetFront(x, y, block);
      // The same ground also goes into the back wall, so a cave cut into the front later shows
      // rock behind it instead of sky.
      scene.SetBack(x, y, block == Block::Grass ? Block::Dirt : block);
    }
  }
}

void SprinkleOres(Scene& scene, int fromRow, std::uint32_t seed, float density) {
  for (int y = fromRow; y < scene.Rows(); ++y) {
    for (int x = 0; x < scene.Columns(); ++x) {
      if (scene.Front(x, y) != Block::Stone) continue;
      const float r = Random01(x, y, seed ^ 0x0DEu);
      const float depth = static_cast<float>(y - fromRow) / static_cast<float>(std::max(1, scene.Rows() - fromRow));
      if (r < density * 0.35f) scene.SetFront(x, y, Block::CoalOre);
      else if (r < density * 0.6f) scene.SetFront(x, y, Block::IronOre);
      else if (r < density * (0.7f + 0.1f * depth)) scene.SetFront(x, y, Block::GoldOre);
      else if (r < density * (0.72f + 0.25f * depth)) scene.SetFront(x, y, Block::RedstoneOre);
      else if (r < density * (0.74f + 0.22f * depth * depth)) scene.SetFront(x, y, Block::DiamondOre);
    }
  }
}

// Fills each column downwards until something is in the way, so caves under the bed stay dry.
// Without Ground before it, the water would reach the bottom of the picture.
void Water(Scene& scene, int waterRow) {
  for (int x = 0; x < scene.Columns(); ++x) {
    for (int y = waterRow; y < scene.Rows(); ++y) {
      if (scene.Front(x, y) != Block::Air) break;
      scene.SetFront(x, y, Block::Water);
    }
  }
}

// Leaves go into empty cells, while the trunk is written last and cuts through the crown. With
// groundRow 12 and height 5, the leaves take rows 6 to 8 and the trunk rows 7 to 11, leaving one
// leaf on top.
void Tree(Scene& scene, int x, int groundRow, Block log, Block leaves, int height) {
  const int top = groundRow - height;
  for (int y = top - 1; y <= top + 1; ++y) {
    const int reach = y == top - 1 ? 1 : 2;
    for (int dx = -reach; dx <= reach; ++dx) {
      if (scene.Front(x + dx, y) == Block::Air) scene.SetFront(x + dx, y, leaves);
    }
  }
  for (int y = groundRow - 1; y >= top; --y) scene.SetFront(x, y, log);
}

void JungleTree(Scene& scene, int x, int groundRow, int height) {
  const int top = groundRow - height;
  for (int y = top - 2; y <= top + 2; ++y) {
    const int reach = y == top - 2 ? 2 : (y == top + 2 ? 2 : 4);
    // The extra column on the right centres the crown on a trunk two cells wide: the rows are 6,
    // 10, 10, 10 and 6 cells wide.
    for (int dx = -reach; dx <= reach + 1; ++dx) {
      if (scene.Front(x + dx, y) == Block::Air) scene.SetFront(x + dx, y, Block::JungleLeaves);
    }
  }
  for (int y = groundRow - 1; y >= top; --y) {
    scene.SetFront(x, y, Block::JungleLog);
    scene.SetFront(x + 1, y, Block::JungleLog);
  }
  // Vines start just below the crown on the left of the trunk and cover half the tree's height,
  // skipping cells already taken.
  for (int y = top + 3; y < top + 3 + height / 2; ++y) {
    if (scene.Front(x - 1, y) == Block::Air) scene.SetFront(x - 1, y, Block::Vines);
  }
}

// Expects the heights given to Ground, and plants only on grass with air above it, so running it
// after trees and water leaves those alone. With flowers at 0.1, about 10% of the free columns get
// a flower and 30% tall grass.
void Decorate(Scene& scene, const std::vector<int>& heights, std::uint32_t seed, float flowers) {
  for (int x = 0; x < scene.Columns(); ++x) {
    const int y = heights[static_cast<std::size_t>(x)] - 1;
    if (scene.Front(x, y) != Block::Air || scene.Front(x, y + 1) != Block::Grass) continue;
    const float r = Random01(x, 3, seed ^ 0xDEC0u);
    if (r < flowers) scene.SetFront(x, y, Block::Flower);
    else if (r < flowers + 0.3f) scene.SetFront(x, y, Block::TallGrass);
  }
}

// Shows 9 slots from a width of 260 texels and 6 below that; items past the last slot are not
// drawn. At 320 texels the bar is 126 wide and starts at column 97. selected counts from 0 and is
// not checked against the number of slots.
void DrawHotbar(Canvas& picture, const std::vector<Canvas>& items, int selected) {
  const int slots = picture.Width() >= 260 ? 9 : 6;
  const int slot = 14;
  const int x0 = (picture.Width() - slots * slot) / 2;
  const int y0 = picture.Height() - slot - 3;
  picture.FillRect(x0 - 1, y0 - 1, slots * slot + 2, slot + 2, Hex(0x000000, 0.55f));
  for (int i = 0; i < slots; ++i) {
    const int x = x0 + i * slot;
    picture.FillRect(x + 1, y0 + 1, slot - 2, slot - 2, Hex(0x8b8b8b, 0.45f));
    if (i < static_cast<int>(items.size())) picture.Draw(items[static_cast<std::size_t>(i)], x + (slot - items[static_cast<std::size_t>(i)].Width()) / 2, y0 + (slot - items[static_cast<std::size_t>(i)].Height()) / 2);
  }
  const int x = x0 + selected * slot;
  // The frame is 16 texels long on each side and lies just outside the 14-texel slot, so it does
  // not cover the item.
  for (int d = 0; d < slot + 2; ++d) {
    picture.Set(x - 1 + d, y0 - 1, Hex(0xffffff));
    picture.Set(x - 1 + d, y0 + slot, Hex(0xffffff));
    picture.Set(x - 1, y0 - 1 + d, Hex(0xffffff));
    picture.Set(x + slot, y0 - 1 + d, Hex(0xffffff));
  }
  // A row of hearts above the bar's left half.
  static const Sprite heart{{".R.R.", "RRRRR", "RRRRR", ".RRR.", "..R.."}, {{'R', Hex(0xe0302a)}}};
  const Canvas heartPicture = heart.ToCanvas();
  for (int i = 0; i < (slots == 9 ? 10 : 6); ++i) picture.Draw(heartPicture, x0 + i * 6, y0 - 8);
}

// Light edges at the top left and dark ones at the bottom right make the panel look raised; the
// slots have dark edges at the top left and look sunken. Nine columns give a width of 9 * 12 + 8 =
// 116. Items fill the slots row by row, and those beyond the last slot are left out.
void DrawInventory(Canvas& picture, int x, int y, int columnsCount, int rowsCount, const std::vector<Canvas>& items) {
  const int slot = 12, border = 4;
  const int w = columnsCount * slot + border * 2, h = rowsCount * slot + border * 2;
  picture.FillRect(x, y, w, h, Hex(0xc6c6c6));
  picture.FillRect(x, y, w, 1, Hex(0xffffff));
  picture.FillRect(x, y, 1, h, Hex(0xffffff));
  picture.FillRect(x, y + h - 1, w, 1, Hex(0x555555));
  picture.FillRect(x + w - 1, y, 1, h, Hex(0x555555));
  for (int r = 0; r < rowsCount; ++r) {
    for (int c = 0; c < columnsCount; ++c) {
      const int sx = x + border + c * slot, sy = y + border + r * slot;
      picture.FillRect(sx, sy, slot - 1, slot - 1, Hex(0x8b8b8b));
      picture.FillRect(sx, sy, slot - 1, 1, Hex(0x373737));
      picture.FillRect(sx, sy, 1, slot - 1, Hex(0x373737));
      const std::size_t index = static_cast<std::size_t>(r * columnsCount + c);
      if (index < items.size()) picture.Draw(items[index], sx + (slot - 1 - items[index].Width()) / 2, sy + (slot - 1 - items[index].Height()) / 2);
    }
  }
}

void DrawRing(Canvas& picture, float cx, float cy, float radius, Rgba colour) {
  picture.FillShape(Stroke(Circle(cx, cy, radius), 1.2f), colour);
}

// Nearest-neighbour scaling keeps the texels sharp, and the crop removes what rounding up to whole
// cells added. The scaled canvas should be at least width by height.
Canvas Finish(const Canvas& texels, int scale, int width, int height) {
  Canvas picture = texels.ScaledNearest(scale).Cropped(width, height);
  const float cx = static_cast<float>(width) * 0.5f, cy = static_cast<float>(height) * 0.5f;
  picture.ForEach([&](int x, int y, Rgba c) {
    const float dx = (static_cast<float>(x) - cx) / cx, dy = (static_cast<float>(y) - cy) / cy;
    // Applied after scaling, so the darkening runs smoothly across pixels instead of in texel
    // steps. The factor is 1 in the centre, 0.89 at the middle of an edge and 0.78 in the corners.
    const float vignette = 1.0f - 0.22f * std::min(1.0f, (dx * dx + dy * dy) * 0.5f);
    return Shade(c, vignette);
  });
  return picture;
}

}  // namespace tools
