/*
 * Draws an icon and numbered scene variants for each of a fixed set of mods, all from
 * character-grid sprites and block scenes held in code. A scene function derives a seed from the
 * mod's name and the variant, shapes the terrain, places blocks, trees and figures, then renders
 * and adds overlays. The order matters: terrain steps overwrite cells, so levelling precedes
 * whatever must stay standing, and overlays go on the finished picture. Variant 0 of each scene
 * has no hotbar. Arts holds the table that FindModArt and ModArtNames read.
 */
#include "picture/ModArt.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "picture/PixelWorld.h"

namespace tools {

namespace {

// ---- Sprites (one character per texel) -------------------------------------------------------------

const Sprite explorer{{"..HHHH..", ".HHHHHH.", ".HSSSSH.", ".SESSES.", ".SSSSSS.", ".SSMMSS.", "TTTTTTTT",
                              "STttttTS", "STTTTTTS", "STTTTTTS", "S.BBBB.S", ".PPPPPP.", ".PP..PP.", ".PP..PP.",
                              ".KK..KK."},
                             {{'H', Hex(0x4a2f1b)}, {'S', Hex(0xe0a57a)}, {'E', Hex(0x2a2a55)}, {'M', Hex(0xb0705a)},
                              {'T', Hex(0x2f9c95)}, {'t', Hex(0x237a74)}, {'B', Hex(0x5a3a1e)}, {'P', Hex(0x3b4f9c)},
                              {'K', Hex(0x3a2a1e)}}};

// Shares the explorer's layout of 15 rows, with the head in the first six and the shoulders in the
// seventh. The icon table relies on that when it cuts a bust out of the first seven rows. The
// chest detail is the chest colour at 80 percent, so one argument sets both tones.
Sprite Zombie(Rgba helmet, Rgba chest) {
  return {{"..AAAA..", ".AAAAAA.", ".AGGGGA.", ".GEGGEG.", ".GGGGGG.", ".GGmmGG.", "CCCCCCCC", "GCcccCCG",
           "GCCCCCCG", "GCCCCCCG", "G.BBBB.G", ".PPPPPP.", ".PP..PP.", ".PP..PP.", ".KK..KK."},
          {{'A', helmet}, {'G', Hex(0x5e9a4a)}, {'E', Hex(0x141414)}, {'m', Hex(0x3f6b31)}, {'C', chest},
           {'c', Shade(chest, 0.8f)}, {'B', Hex(0x3a3a3a)}, {'P', Hex(0x4a3b8c)}, {'K', Hex(0x3a3a3a)}}};
}

const Sprite dragon{{"....w.....................", "....ww....................", "...wWw..w.................",
                              "...wWWwwWw...........H.H..", "..wWWWWWWWw..........DDD..", "..wWWWWWWWWw........DDEDD.",
                              ".wWWWWWWWWWWw......DDDDDDD", "..wwwDDDDDDDDw....DDDDBBB.", ".....DDDDDDDDDDDDDDDD.....",
                              "T...DDDDBBBBBBBBDDD.......", "TDDDDDBBBBBBBBBBDD........", ".DDD..DDBBBBBBDDD.........",
                              "......DD.DD..DD.DD........", "......dd.dd..dd.dd........"},
                             {{'w', Hex(0x3b2260)}, {'W', Hex(0x8e5cc9)}, {'D', Hex(0x6a3fa0)}, {'B', Hex(0xc9a0ff)},
                              {'E', Hex(0xffd23f)}, {'H', Hex(0xe8e0d0)}, {'T', Hex(0xc77dff)}, {'d', Hex(0x3b2260)}}};

const Sprite babyDragon{{".........H.H.", "..w......DDD.", ".wWw....DDEDD", "wWWWw...DDDDD", "..DDDDDDDDBB.",
                              ".DDBBBBDD....", "TDDBBBBDD....", "..D.D..D.D..."},
                             {{'w', Hex(0x1f6b4a)}, {'W', Hex(0x5fd39a)}, {'D', Hex(0x2f9e6a)}, {'B', Hex(0xb8f5d4)},
                              {'E', Hex(0xffd23f)}, {'H', Hex(0xf2eee0)}, {'T', Hex(0x7ff0b8)}}};

const Sprite dragonEgg{{"..EE..", ".EEEE.", ".EeEE.", "EEEEeE", "EeEEEE", "EEEeEE", ".EEEE."},
                             {{'E', Hex(0x5b2a86)}, {'e', Hex(0xc77dff)}}};

// Each row comes out exactly length wide: inset, end, fill, end, inset. The length must be at
// least 6, because the bottom row's inset of 2 leaves length - 6 fill characters, and a negative
// count would wrap to a huge size in the cast. At the default 18 that row has 12.
Sprite Boat(Rgba wood, int length = 18) {
  const auto row = [length](const char* ends, char fill, int inset) {
    return std::string(static_cast<std::size_t>(inset), '.') + ends[0] +
           std::string(static_cast<std::size_t>(length - 2 - inset * 2), fill) + ends[1] +
           std::string(static_cast<std::size_t>(inset), '.');
  };
  // The top row has just its two ends, which leaves the middle open so that a rider drawn first
  // shows through; the hull below then narrows by one and by two texels a side.
  return {{row("bb", '.', 0), row("bb", 'B', 0), row("bb", 'B', 1), row("bb", 'b', 2)},
          {{'b', Shade(wood, 0.6f)}, {'B', wood}}};
}

const Sprite chest{{".DDDDDD.", "DWWWWWWD", "DWWWWWWD", "DDDGGDDD", "DWWGGWWD", "DWWWWWWD", "DWWWWWWD", "DDDDDDDD"},
                             {{'D', Hex(0x5a3a18)}, {'W', Hex(0xa8702f)}, {'G', Hex(0xe8c547)}}};

// The glass is 90 percent opaque, so a little of the background tints it, while the liquid takes
// whatever alpha the caller's colour has.
Sprite Potion(Rgba liquid) {
  return {{"..CCC..", "...G...", "..GLG..", ".GLLLG.", "GLLWLLG", "GLLLLLG", "GLLLLLG", ".GLLLG.", "..GGG.."},
          {{'C', Hex(0x8a5a2b)}, {'G', Hex(0xdfefff, 0.9f)}, {'L', liquid}, {'W', Hex(0xffffff)}}};
}

// Four tones come from the one leather colour, from the straps at 45 percent up to the plain body,
// so a new colour needs no palette of its own. The clasp stays fixed.
Sprite Backpack(Rgba leather) {
  return {{"..SSSS..", ".S....S.", "BBBBBBBB", "BbbbbbbB", "BbPPPPbB", "BbPKKPbB", "BbPPPPbB", "BbbbbbbB", ".BBBBBB."},
          {{'B', Shade(leather, 0.62f)}, {'b', leather}, {'P', Shade(leather, 0.82f)}, {'K', Hex(0xe0c050)},
           {'S', Shade(leather, 0.45f)}}};
}

const Sprite scarecrow{{"...hhh...", "..hhhhh..", "hhhhhhhhh", "..sssss..", "..sEsEs..", "..sssss..", "..smmms..",
                              "WWWWWWWWW", "yCCCCCCCy", "..CCCCC..", "..CcCcC..", "..CCCCC..", "....P....", "....P....",
                              "....P....", "....P...."},
                             {{'h', Hex(0xc9a452)}, {'s', Hex(0xd8c28a)}, {'E', Hex(0x2b2b2b)}, {'m', Hex(0x8a6a3a)},
                              {'W', Hex(0x7a5530)}, {'y', Hex(0xe8cf6a)}, {'C', Hex(0xb8402f)}, {'c', Hex(0x7a2a20)},
                              {'P', Hex(0x6d5230)}}};

const Sprite chair{{"W.......", "W.......", "W.......", "W.......", "WWWWWWWW", "WwwwwwwW", "W......W", "W......W",
                              "W......W"},
                             {{'W', Hex(0x8a5f33)}, {'w', Hex(0x6b4626)}}};

// Its eight rows are counted by hand in the furniture scene, which places the lamp on top of it; a
// taller or shorter table needs that offset changed too.
const Sprite table{{"TTTTTTTTTTTTTTTT", "tttttttttttttttt", ".L............L.", ".L............L.", ".L............L.",
                              ".L............L.", ".L............L.", ".L............L."},
                             {{'T', Hex(0xa8773f)}, {'t', Hex(0x7a5530)}, {'L', Hex(0x6b4626)}}};

const Sprite tableLamp{{".YYYY.", "YYYYYY", "YYYYYY", "..bb..", "..bb..", ".bbbb."},
                             {{'Y', Hex(0xffe9a8)}, {'b', Hex(0x6b4626)}}};

const Sprite painting{{"FFFFFFFFFFFFFF", "FsssssssssssYF", "FssssssssssssF", "FssgggsssssssF", "FsgggggsssgggF",
                              "FgggggggggggggF", "FddddddddddddF", "FFFFFFFFFFFFFF"},
                             {{'F', Hex(0x6b4626)}, {'s', Hex(0x8cc4f0)}, {'Y', Hex(0xffe27a)}, {'g', Hex(0x4f9a3a)},
                              {'d', Hex(0x8b5a32)}}};

const Sprite bed{{"W...............", "WPPPRRRRRRRRRRR.", "WPPPRRRRRRRRRRRW", "WwwwwwwwwwwwwwwW", "W..............W"},
                             {{'W', Hex(0x7a5530)}, {'w', Hex(0x5a3a1e)}, {'P', Hex(0xf2f2f2)}, {'R', Hex(0xb02e26)}}};

// The 'd' texel to the right of the centre has the same colour as the gem's body, so the blip
// reads as a diamond. The ten rows are also assumed where the ore scene places the sprite.
const Sprite radar{{"...a....", "...a....", "FFFFFFFF", "FkkkkkkF", "FkkgkkkF", "FkgGgkdF", "FkkgkkkF", "FkkkkkkF",
                              "FFFFFFFF", "FrFFFFbF"},
                             {{'a', Hex(0x6b6f75)}, {'F', Hex(0x9aa0a6)}, {'k', Hex(0x0f2a18)}, {'g', Hex(0x2fd36b)},
                              {'G', Hex(0xb6ffc9)}, {'d', Hex(0x62ece3)}, {'r', Hex(0xe0352b)}, {'b', Hex(0x2f6fd6)}}};

const Sprite wrench{{".GG..GG.", ".GG..GG.", ".GGGGGG.", "..GGGG..", "...RR...", "...RR...", "...rR...", "...RR..."},
                             {{'G', Hex(0xc8ced4)}, {'R', Hex(0xd42020)}, {'r', Hex(0x8a1010)}}};

const Sprite sickle{{"..SSSS..", ".S....S.", "......S.", ".....S..", "....h...", "...h....", "..h.....", ".h......"},
                             {{'S', Hex(0xdfe5ea)}, {'h', Hex(0x8a5a2b)}}};

// The letter 'D' is part of the interface: the temple scene recolours it to get a green gem,
// leaving the pale 'd' highlights as they are.
const Sprite gem{{".DDDDD.", "DdDDDdD", "DDDDDDD", ".DDDDD.", "..DDD..", "...D..."},
                             {{'D', Hex(0x62ece3)}, {'d', Hex(0xd8fffb)}}};

const Sprite goldIngot{{"..YYYYY.", ".YyyyyYY", "YYYYYYY.", "oooooo.."},
                             {{'Y', Hex(0xf7d53c)}, {'y', Hex(0xfff29a)}, {'o', Hex(0xb8901f)}}};

const Sprite dust{{".R...R.", "..RRR..", ".RRrRR.", "..RRR..", "R..R..R"},
                             {{'R', Hex(0xe01818)}, {'r', Hex(0xff7a6a)}}};

const Sprite carrot{{"....gg..", "...g.g..", "...OO...", "..OOo...", "..OO....", ".OOo....", ".OO.....", "O......."},
                             {{'g', Hex(0x4fbf3a)}, {'O', Hex(0xf59a2a)}, {'o', Hex(0xffe27a)}}};

// Serves twice, as the icon's motif and as a small distant island in the sky scene.
const Sprite island{{"......LLL.......", ".....LLLLL......", "......LTL.......", ".......T........",
                              "GGGGGGGGGGGGGGGG", "dddddddddddddddd", ".ssssssssssssss.", "..ssssDssssss...",
                              "...ssssssssss...", ".....ssssss.....", "......ssss......", ".......ss......."},
                             {{'L', Hex(0x3f8f2e)}, {'T', Hex(0x6d5230)}, {'G', Hex(0x62ad3c)}, {'d', Hex(0x8b5a32)},
                              {'s', Hex(0x7f7f84)}, {'D', Hex(0x62ece3)}}};

// The two overloads let one hotbar list mix blocks and sprites, since both end as a Canvas.
Canvas Item(Block block) { return BlockIcon(block); }
Canvas Item(const Sprite& sprite) { return sprite.ToCanvas(); }

// ---- Icons ------------------------------------------------------------------------------------------

Canvas Icon(Rgba top, Rgba bottom, const Canvas& motif, int scale, Rgba glow = {0, 0, 0, 0}) {
  // Builds from back to front: graded background, bevelled border, optional glow, shadow, motif.
  // The first two use Set and so replace texels; the rest blend, and would be lost if they came
  // earlier.
  Canvas icon(iconTexels, iconTexels);
  for (int y = 0; y < iconTexels; ++y) {
    // Dividing by iconTexels - 1 makes the last row exactly the bottom colour.
    const float t = static_cast<float>(y) / (iconTexels - 1);
    for (int x = 0; x < iconTexels; ++x) {
      // Halving the coordinates gives each 2 by 2 block one value, so the grain is coarser than a
      // single texel.
      const float n = Random01(x / 2, y / 2, 91u) * 0.06f;
      icon.Set(x, y, Shade(Mix(top, bottom, t), 0.97f + n));
    }
  }
  // Light falls from the upper left: top and left edges are brightened, bottom and right darkened.
  // The corners are written more than once and the last write wins, so the upper right keeps the
  // top edge's colour and the lower left the left edge's.
  for (int i = 0; i < iconTexels; ++i) {
    icon.Set(i, 0, Shade(top, 1.25f));
    icon.Set(0, i, Shade(Mix(top, bottom, static_cast<float>(i) / iconTexels), 1.15f));
    icon.Set(i, iconTexels - 1, Shade(bottom, 0.7f));
    icon.Set(iconTexels - 1, i, Shade(Mix(top, bottom, static_cast<float>(i) / iconTexels), 0.8f));
  }
  // The default glow has alpha 0 and skips this. Centre and radius are plain numbers that do not
  // follow iconTexels, so they need changing along with it.
  if (glow.a > 0.0f) icon.FillShape(Circle(16.0f, 16.0f, 11.0f), [&](float x, float y) {
      const float d = std::hypot(x - 16.0f, y - 16.0f) / 11.0f;
      // Fades linearly: a glow of 0.55 is down to 0.275 at 5.5 texels. In the soft rim just past
      // radius 11, d exceeds 1 and the alpha turns negative, which Blend skips.
      return WithAlpha(glow, glow.a * (1.0f - d));
    });
  const Canvas big = motif.ScaledNearest(scale);
  // A motif larger than the icon gets a negative offset and is clipped evenly, because Draw passes
  // through Blend.
  const int x = (iconTexels - big.Width()) / 2, y = (iconTexels - big.Height()) / 2;
  Canvas shadow = big;
  // Keeps the motif's outline by scaling its alpha, so empty texels cast no shadow.
  shadow.ForEach([](int, int, Rgba c) { return Rgba{0.0f, 0.0f, 0.0f, c.a * 0.35f}; });
  icon.Draw(shadow, x + 1, y + 1);
  icon.Draw(big, x, y);
  return icon;
}

// ---- Scene helpers ----------------------------------------------------------------------------------

std::uint32_t SeedOf(const std::string& name, int variant) {
  // 32-bit FNV-1a over the name, relying on unsigned wrap-around. The cast to unsigned char keeps
  // the result the same where plain char is signed. Changing a name string or this function
  // reshuffles the terrain of the scenes that use it.
  std::uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return Hash(static_cast<int>(h), variant, 0xA11Cu);
}

// heights[x] is the row of the topmost ground cell in column x, with rows counted downwards, so a
// figure stands on that row and plants go in the row above it. Code that reshapes the ground must
// update it, as Level and the dragon scene's peaks do, or later trees and figures float or sink.
struct Outdoors {
  Scene scene;
  std::vector<int> heights;
};

Outdoors Landscape(int w, int h, Sky sky, std::uint32_t seed, float groundShare, float amplitude) {
  Outdoors world{Scene(w, h, sky, seed), {}};
  Scene& s = world.scene;
  // groundShare is measured from the top, so a larger share means lower ground and more sky.
  // Heights needs the column count, which is why the scene exists first and the vector is filled
  // afterwards.
  world.heights = Heights(s.Columns(), static_cast<int>(static_cast<float>(s.Rows()) * groundShare), amplitude, 9.0f, seed);
  Ground(s, world.heights, Block::Grass, Block::Dirt, 3);
  SprinkleOres(s, static_cast<int>(static_cast<float>(s.Rows()) * groundShare) + 3, seed, 0.06f);
  Decorate(s, world.heights, seed, 0.12f);
  return world;
}

// Oaks and birches every few columns, keeping clear of the stretch where the scene's action is.
void Trees(Outdoors& world, int clearFrom, int clearTo) {
  Scene& s = world.scene;
  const std::uint32_t seed = s.Seed();
  // Steps of 7 to 11 columns, picked from the column and the seed. The second Hash argument
  // differs for spacing, skipping, kind and height, so these choices do not move together.
  for (int x = 2; x < s.Columns() - 2; x += 7 + static_cast<int>(Hash(x, 1, seed) % 5)) {
    // A third of the spots stay empty. The clear stretch is widened by three columns a side to
    // leave room for the crowns.
    if (Hash(x, 2, seed) % 3 == 0 || (x >= clearFrom - 3 && x <= clearTo + 3)) continue;
    const bool birch = Hash(x, 3, seed) % 3 == 0;
    // Birches take oak leaves as well; the trunk is 4 or 5 high.
    Tree(s, x, world.heights[static_cast<std::size_t>(x)], birch ? Block::BirchLog : Block::OakLog, Block::OakLeaves,
         4 + static_cast<int>(Hash(x, 4, seed) % 2));
  }
}

// Flattens the ground over a stretch so buildings and creatures have somewhere level to stand.
void Level(Outdoors& world, int x0, int x1, int row) {
  // Clipping to the valid columns lets callers pass a stretch that runs over the edge. Everything
  // above the row is erased, back layer included, so trees, lamps and figures in the stretch must
  // be placed afterwards.
  Scene& s = world.scene;
  for (int x = std::max(0, x0); x <= std::min(s.Columns() - 1, x1); ++x) {
    for (int y = 0; y < s.Rows(); ++y) {
      if (y < row) {
        s.SetFront(x, y, Block::Air);
        s.SetBack(x, y, Block::Air);
      } else if (y == row) {
        s.SetFront(x, y, Block::Grass);
      } else if (s.Front(x, y) == Block::Air || s.Front(x, y) == Block::Grass || y <= row + 3) {
        // With row 10, rows 11 to 13 become dirt. From 14 down, stone goes just where there was
        // air or leftover grass, so ores deeper down survive.
        s.SetFront(x, y, y <= row + 3 ? Block::Dirt : Block::Stone);
      }
    }
    // Records the new level so that Trees and later placements see it.
    world.heights[static_cast<std::size_t>(x)] = row;
  }
}

// A winding cave: open cells in front, the stone wall left behind.
void Cave(Scene& s, int centre, float halfHeight, std::uint32_t seed) {
  for (int x = 0; x < s.Columns(); ++x) {
    // Two noise curves with different seeds move the centre line and vary the opening, so the
    // drift and the width of the cave are not tied together.
    const float wander = (Noise1(static_cast<float>(x) / 6.0f, seed) - 0.5f) * 4.0f;
    const float size = halfHeight * (0.7f + 0.6f * Noise1(static_cast<float>(x) / 4.0f, seed + 9u));
    for (int y = 0; y < s.Rows(); ++y) {
      if (std::abs(static_cast<float>(y) - (static_cast<float>(centre) + wander)) <= size) {
        // A back cell that already holds a block keeps it; an empty one needs stone, or the sky
        // would show through the opening. Ores in the front layer are erased, so they are
        // sprinkled before the cave is cut.
        if (s.Back(x, y) == Block::Air) s.SetBack(x, y, Block::Stone);
        s.SetFront(x, y, Block::Air);
      }
    }
  }
}

// The floor of an open cell column: the first solid row at or below the given row.
int FloorBelow(const Scene& s, int x, int fromRow) {
  // A negative start is raised to row 0, and a column with nothing opaque reports the last row, so
  // the result can be used as a row without a check.
  for (int y = std::max(0, fromRow); y < s.Rows(); ++y) {
    if (IsOpaque(s.Front(x, y))) return y;
  }
  return s.Rows() - 1;
}

// An empty hotbar list means none is drawn, which is how the scenes ask for their plain variant.
Canvas Shot(const Scene& scene, const std::vector<Canvas>& hotbar = {}, int selected = 0) {
  Canvas picture = Render(scene);
  if (!hotbar.empty()) DrawHotbar(picture, hotbar, selected);
  return picture;
}

// Rooms and crowds are drawn close up where the picture is wide enough: the scene is built at a
// fraction of the size and every texel repeated.
int ZoomFor(int w) { return w >= 224 ? 2 : 1; }

Canvas CloseUp(const Scene& scene, int w, int h, const std::vector<Canvas>& hotbar, int selected) {
  // Rounds up so that the enlarged scene covers the width. For a picture 300 wide and a scene of
  // 160 texels, (300 + 159) / 160 is 2, giving 320, which Cropped cuts to 300. The height plays no
  // part; if it falls short, Cropped repeats the last row.
  const int zoom = (w + scene.Columns() * blockTexels - 1) / (scene.Columns() * blockTexels);
  Canvas picture = Render(scene).ScaledNearest(zoom).Cropped(w, h);
  // Drawn after the scaling, so the hotbar keeps its own size whatever the zoom.
  if (!hotbar.empty()) DrawHotbar(picture, hotbar, selected);
  return picture;
}

// Variants past the end of the list wrap round: variant 5 of four skies takes the second. The
// variant must not be negative, since the remainder would be too.
Sky Pick(int variant, std::initializer_list<Sky> skies) { return *(skies.begin() + variant % static_cast<int>(skies.size())); }

// ---- The mods ---------------------------------------------------------------------------------------

Canvas GlowTorchesScene(int w, int h, int variant) {
  // Splits three ways: variant 2 is a path in the open, variant 3 a cavern with no surface and a
  // lava lake, and the rest show a cave beneath a night surface.
  const std::uint32_t seed = SeedOf("GlowTorches", variant);
  if (variant == 2) {  // a night path lined with glow lamps and torches
    Outdoors world = Landscape(w, h, Sky::Night, seed, 0.62f, 1.5f);
    Scene& s = world.scene;
    for (int x = 3; x < s.Columns(); x += 6) {
      const int g = world.heights[static_cast<std::size_t>(x)];
      s.SetFront(x, g - 1, Block::Fence);
      s.SetFront(x, g - 2, Block::GlowLamp);
      // The column bound is tested first because heights is indexed with x + 3. The torch goes
      // halfway to the next lamp, and just where no plant occupies the cell.
      if (x + 3 < s.Columns() && s.Front(x + 3, world.heights[static_cast<std::size_t>(x + 3)] - 1) == Block::Air)
        s.SetFront(x + 3, world.heights[static_cast<std::size_t>(x + 3)] - 1, Block::Torch);
    }
    const int px = s.Columns() / 2 - 1;
    // Levelling after the lamps are placed removes any that fell in the three columns where the
    // explorer stands.
    Level(world, px - 1, px + 1, world.heights[static_cast<std::size_t>(px)]);
    Trees(world, px - 1, px + 1);
    s.Stand(explorer, px, world.heights[static_cast<std::size_t>(px)]);
    return Shot(s, {Item(Block::Torch), Item(Block::GlowLamp), Item(Block::Glowstone), Item(Block::Planks)}, 1);
  }
  // Caves: a surface strip on top, a lit cavern below.
  Scene s(w, h, variant == 3 ? Sky::Underground : Sky::Night, seed);
  // -1 stands for no surface at all; otherwise the ground starts at row 2 or 3. The ore start
  // below is derived from the same value, so it becomes row 2 when underground.
  const int surface = variant == 3 ? -1 : 2 + static_cast<int>(seed % 2);
  if (surface >= 0) {
    const auto heights = Heights(s.Columns(), surface, 0.8f, 6.0f, seed);
    Ground(s, heights, Block::Grass, Block::Dirt, 2);
  } else {
    s.FillFront(0, 0, s.Columns() - 1, s.Rows() - 1, Block::Stone);
    s.FillBack(0, 0, s.Columns() - 1, s.Rows() - 1, Block::Stone);
  }
  SprinkleOres(s, surface + 3, seed, 0.08f);
  const int centre = s.Rows() * 6 / 10;
  Cave(s, centre, static_cast<float>(s.Rows()) * 0.14f, seed);
  for (int x = 0; x < s.Columns(); ++x) {
    // Searched from the cave's centre row, so the result is the cave floor and not the surface
    // above it.
    const int floor = FloorBelow(s, x, centre);
    if (variant == 3 && x > s.Columns() * 2 / 3) {
      // In the right third, lava takes the floor row and the one below. The else keeps torches off
      // it.
      for (int y = floor; y <= floor + 1; ++y) s.SetFront(x, y, Block::Lava);
    } else if (x % 5 == 2 && s.Front(x, floor - 1) == Block::Air) {
      s.SetFront(x, floor - 1, Block::Torch);
    }
    if (x % 9 == 6) {  // glow lamps set into the cave roof
      // Walks up from the cave's centre and swaps the first opaque cell for a lamp, so it sits
      // flush in the roof. Row 0 is not examined, and a column open up to there gets no lamp.
      for (int y = centre; y > 0; --y) {
        if (IsOpaque(s.Front(x, y))) {
          s.SetFront(x, y, Block::GlowLamp);
          break;
        }
      }
    }
  }
  const int px = s.Columns() / 3;
  const int floor = FloorBelow(s, px, centre);
  // Makes three columns of solid floor with two empty rows above. It follows the torch loop
  // because a torch may stand in that space; one is then put back beside the explorer.
  s.FillFront(px - 1, floor, px + 1, floor, Block::Stone);
  s.FillFront(px - 1, floor - 2, px + 1, floor - 1, Block::Air);
  s.Stand(explorer, px, floor);
  s.SetFront(px + 1, floor - 1, Block::Torch);
  if (variant == 0) return Shot(s);
  return Shot(s, {Item(Block::Torch), Item(Block::GlowLamp), Item(sickle), Item(Block::Cobble)}, 0);
}

Canvas FarmHelpersScene(int w, int h, int variant) {
  const std::uint32_t seed = SeedOf("FarmHelpers", variant);
  Outdoors world = Landscape(w, h, Pick(variant, {Sky::Day, Sky::Sunset, Sky::Day, Sky::Sunset}), seed, 0.7f, 1.0f);
  Scene& s = world.scene;
  const int row = world.heights[static_cast<std::size_t>(s.Columns() / 2)];
  // The whole width is levelled to the middle column's height, which also clears the plants
  // Landscape scattered, so barn and field can use one row throughout.
  Level(world, 0, s.Columns() - 1, row);
  // A small barn on the left, then the field with a water channel every five columns.
  const int barn = 1;
  s.FillFront(barn, row - 4, barn + 5, row - 1, Block::Air);
  s.FillBack(barn, row - 4, barn + 5, row - 1, Block::RedWool);
  // Each roof course is one cell shorter at both ends than the one below: 8 cells wide at the
  // bottom, 2 at the ridge.
  for (int i = 0; i < 4; ++i) s.FillFront(barn - 1 + i, row - 5 - i, barn + 6 - i, row - 5 - i, Block::DarkPlanks);
  s.FillFront(barn, row - 1, barn, row - 4, Block::OakLog);
  // The right side gets a log in its top cell alone, leaving the barn open towards the field.
  s.SetFront(barn + 5, row - 4, Block::OakLog);
  s.SetFront(barn + 2, row - 1, Block::HayBale);
  s.SetFront(barn + 3, row - 1, Block::HayBale);
  s.SetFront(barn + 2, row - 2, Block::HayBale);
  for (int x = barn + 8; x < s.Columns(); ++x) {
    // With barn at 1 the field starts at column 9 and the first channel is column 11, then 16, 21
    // and so on. Channels carry no crop.
    const bool channel = (x - barn - 8) % 5 == 2;
    s.SetFront(x, row, channel ? Block::Water : Block::Farmland);
    // Young wheat shows up in odd variants, on about a third of the plots; even variants are fully
    // ripe.
    if (!channel) s.SetFront(x, row - 1, (Hash(x, row, seed) % 3 == 0 && variant % 2 == 1) ? Block::YoungWheat : Block::Wheat);
  }
  s.FillFront(barn + 6, row - 1, barn + 7, row - 1, Block::Fence);
  const int crow = barn + 8 + (s.Columns() - barn - 8) / 2;
  // Takes out the crop in the middle of the field to make room for the scarecrow.
  s.SetFront(crow, row - 1, Block::Air);
  s.Stand(scarecrow, crow, row);
  s.Stand(explorer, barn + 7, row, true);
  if (variant == 0) return Shot(s);
  return Shot(s, {Item(sickle), Item(Block::Wheat), Item(Block::HayBale), Item(Block::Farmland), Item(Block::Water)}, 0);
}

Canvas DragonPetsScene(int w, int h, int variant) {
  const std::uint32_t seed = SeedOf("DragonPets", variant);
  Outdoors world = Landscape(w, h, Pick(variant, {Sky::Sunset, Sky::Day, Sky::Sunset, Sky::Day, Sky::Night}), seed, 0.66f, 3.0f);
  Scene& s = world.scene;
  // Snowy peaks on the right.
  for (int x = s.Columns() * 2 / 3; x < s.Columns(); ++x) {
    // The range climbs one row for every two columns, starting one above the old ground: ten
    // columns in, the summit is six rows higher.
    const int peak = world.heights[static_cast<std::size_t>(x)] - (x - s.Columns() * 2 / 3) / 2 - 1;
    for (int y = peak; y < world.heights[static_cast<std::size_t>(x)]; ++y) {
      s.SetFront(x, y, y == peak ? Block::Snow : Block::Stone);
      s.SetBack(x, y, Block::Stone);
    }
    // Clears whatever still stands above the new summit before the height is recorded.
    for (int y = 0; y < peak; ++y) s.SetFront(x, y, Block::Air);
    world.heights[static_cast<std::size_t>(x)] = peak;
  }
  const int px = s.Columns() / 4;
  const int row = world.heights[static_cast<std::size_t>(px)];
  Level(world, px - 2, px + 4, row);
  // The clear stretch runs from the explorer to just inside the peaks, so no tree hides the action
  // or the big dragon's view between them.
  Trees(world, px - 2, s.Columns() * 2 / 3 + 2);
  s.Stand(explorer, px, row);
  s.Stand(babyDragon, px + 2, row, false, 3);
  const Canvas bigDragon = dragon.ToCanvas().ScaledNearest(2);
  // Put in texels, not cells, because the dragon flies. The seed shifts it by 0 to 8 texels across
  // and sets it 4 to 8 from the top, so variants differ.
  s.PutCanvas(bigDragon, s.Columns() * blockTexels / 2 - 10 + static_cast<int>(seed % 9), 4 + static_cast<int>(seed % 5));
  if (variant % 2 == 0) {
    s.SetFront(px - 2, row - 1, Block::HayBale);
    // Passing row - 1 as the ground sets the egg on the hay bale instead of beside it.
    s.Stand(dragonEgg, px - 2, row - 1);
  }
  if (variant == 0) return Shot(s);
  return Shot(s, {Item(dragonEgg), Item(Block::HayBale), Item(sickle), Item(Block::Torch)}, 0);
}

Canvas FurniturePlusScene(int w, int h, int variant) {
  const std::uint32_t seed = SeedOf("FurniturePlus", variant);
  // Half the size, rounded up so that an odd width or height is still covered; CloseUp enlarges
  // and trims it. Unlike the other close-up scenes, this one does so at any width.
  Scene s((w + 1) / 2, (h + 1) / 2, variant % 2 == 0 ? Sky::Day : Sky::Night, seed);
  const int cols = s.Columns(), floor = s.Rows() - 2;
  s.FillFront(0, floor, cols - 1, s.Rows() - 1, Block::Planks);
  s.FillFront(0, 0, cols - 1, 0, Block::DarkPlanks);
  // The back wall is laid in one piece first, since the windows are cut out of it afterwards.
  s.FillBack(0, 1, cols - 1, floor - 1, variant == 3 ? Block::WhiteWool : Block::Planks);
  s.FillFront(0, 1, 0, floor - 1, Block::OakLog);
  s.FillFront(cols - 1, 1, cols - 1, floor - 1, Block::OakLog);
  // Night variants have no ambient light, which leaves the room to its lamps.
  s.ambient = variant % 2 == 0 ? 12 : 0;
  // Windows show the sky behind the back wall.
  for (int x : {3, cols - 5}) {
    // Both layers need work: the wall behind is opened and the glass goes in front.
    s.FillBack(x, 2, x + 1, 3, Block::Air);
    s.FillFront(x, 2, x + 1, 3, Block::Glass);
  }
  s.Put(painting, cols * blockTexels / 2 - 7, 2 * blockTexels + 4);
  const int tableX = cols / 2 - 1;
  s.Stand(table, tableX, floor, false, 4);
  s.Stand(chair, tableX - 1, floor);
  s.Stand(chair, tableX + 2, floor, true, 4);
  // 8 is the table's height in rows and 6 the lamp's, so the lamp's foot meets the table top.
  s.Put(tableLamp, tableX * blockTexels + 9, floor * blockTexels - 8 - 6);
  // The table lamp is a sprite and not a block, so its light is added separately, in a cell over
  // the table.
  s.AddLight(tableX + 1, floor - 2, 15);
  s.FillFront(1, floor - 2, 1, floor - 1, Block::Bookshelf);
  s.SetFront(2, floor - 1, Block::Bookshelf);
  s.Stand(bed, cols - 4, floor, false, 0);
  // In a narrow room the place right of the table collides with the bed: with 14 columns, tableX +
  // 4 is 10 and so is cols - 4. There the explorer moves to the left and the flower is dropped.
  const bool roomy = cols >= 17;
  if (roomy) s.SetFront(cols - 5, floor - 1, Block::Flower);
  s.SetFront(1, 1, Block::LampOn);
  s.SetFront(cols - 2, 1, Block::LampOn);
  if (variant >= 2) s.Stand(explorer, roomy ? tableX + 4 : tableX - 2, floor);
  if (variant == 0) return CloseUp(s, w, h, {}, 0);
  return CloseUp(s, w, h, {Item(chair), Item(Block::Bookshelf), Item(Block::LampOn), Item(Block::Planks), Item(Block::Glass)}, 0);
}

Canvas SkyIslandsScene(int w, int h, int variant) {
  const std::uint32_t seed = SeedOf("SkyIslands", variant);
  Scene s(w, h, Pick(variant, {Sky::Day, Sky::Sunset, Sky::Day, Sky::Night, Sky::Day}), seed);
  // Builds one floating island from its top row down, with plants on it. top is the grass row and
  // half the number of cells on either side of cx.
  const auto raise = [&](int cx, int top, int half) {
    for (int d = 0; d <= half + 2; ++d) {
      // Narrows the layers to a point: for half 6 the reach is 6 at the top, 3 at depth 4 and 0 at
      // depth 8, so 13 cells taper to one.
      const int reach = half - d * half / (half + 2);
      for (int x = cx - reach; x <= cx + reach; ++x) {
        const Block b = d == 0 ? Block::Grass : (d < 2 ? Block::Dirt : Block::Stone);
        // Ore replaces about one cell in eleven, and just below the third layer, so grass and dirt
        // stay whole.
        s.SetFront(x, top + d, Hash(x, top + d, seed) % 11 == 0 && d > 2 ? Block::IronOre : b);
      }
    }
    s.SetFront(cx + half / 2, top - 1, Block::TallGrass);
    s.SetFront(cx - half / 2, top - 1, Block::Flower);
  };
  const int cols = s.Columns(), rows = s.Rows();
  const int mainX = cols / 3, mainTop = rows / 2;
  raise(mainX, mainTop, 6);
  // Trees follow their island, because raise writes the ground row and the plants they stand
  // among.
  Tree(s, mainX - 3, mainTop, Block::OakLog, Block::OakLeaves, 4);
  raise(cols * 3 / 4, rows / 3, 4);
  Tree(s, cols * 3 / 4 + 1, rows / 3, Block::BirchLog, Block::OakLeaves, 3);
  raise(cols - 3, rows * 3 / 4, 3);
  // A waterfall off the big island's edge and a plank bridge to the next one.
  for (int y = mainTop; y < rows; ++y) {
    // The column just beyond the island's edge, which ends at mainX + 6; filled cells are left
    // alone, so the water falls past other ground.
    if (s.Front(mainX + 7, y) == Block::Air) s.SetFront(mainX + 7, y, Block::Water);
  }
  s.SetFront(mainX + 6, mainTop, Block::Water);
  for (int x = mainX + 5; x < cols * 3 / 4 - 4; ++x) {
    // Interpolates from the big island's top to the neighbour's and rounds towards the start: a
    // climb of 3 rows over 12 columns rises one row every four. The bridge starts on the island
    // itself, replacing its last ground cells.
    const int y = mainTop - (x - mainX - 5) * (mainTop - rows / 3) / std::max(1, cols * 3 / 4 - 4 - mainX - 5);
    s.SetFront(x, y, Block::Planks);
  }
  s.Stand(explorer, mainX + 1, mainTop);
  s.Put(island, cols * blockTexels / 8, rows * blockTexels / 7);
  if (variant == 0) return Shot(s);
  return Shot(s, {Item(Block::Grass), Item(Block::Planks), Item(Block::OakLog), Item(Block::Water)}, 1);
}

Canvas MobArmorScene(int w, int h, int variant) {
  const std::uint32_t seed = SeedOf("MobArmor", variant);
  // Both sizes are divided by the zoom and rounded up, so that the enlarged scene is not too small
  // for the picture.
  Outdoors world = Landscape((w + ZoomFor(w) - 1) / ZoomFor(w), (h + ZoomFor(w) - 1) / ZoomFor(w), variant == 2 ? Sky::Sunset : Sky::Night, seed, 0.7f, 1.0f);
  Scene& s = world.scene;
  const int cols = s.Columns();
  const int row = world.heights[static_cast<std::size_t>(cols / 2)];
  Level(world, 0, cols - 1, row);
  const Rgba iron = Hex(0xcfd3d6), gold = Hex(0xf2cf3a), diamond = Hex(0x5fe3dc);
  const int px = 2;
  s.Stand(explorer, px, row);
  s.SetFront(px - 1, row - 1, Block::Torch);
  // A two-high wall with a torch on top separates the explorer from the zombies, which start three
  // columns further on.
  s.FillFront(px + 2, row - 1, px + 2, row - 2, Block::Cobble);
  s.SetFront(px + 2, row - 3, Block::Torch);
  // Helmet and chest colours in pairs. The list's length is repeated as the 4 in the loop below,
  // so a new pair needs that number raised as well.
  const std::vector<std::pair<Rgba, Rgba>> armour = {{iron, iron}, {gold, Hex(0x2d7f8f)}, {diamond, diamond}, {Hex(0x3f6b31), gold}};
  for (int i = 0; px + 5 + i * 3 < cols; ++i) {
    // Adding the variant rotates the line-up: variant 1 starts with the golden helmet, variant 2
    // with diamond.
    const auto& [helmet, chest] = armour[static_cast<std::size_t>((i + variant) % 4)];
    s.Stand(Zombie(helmet, chest), px + 5 + i * 3, row, true, static_cast<int>(Hash(i, variant, seed) % 3));
  }
  if (variant == 0) return CloseUp(s, w, h, {}, 0);
  return CloseUp(s, w, h, {Item(Block::Torch), Item(Block::Cobble), Item(gem), Item(goldIngot)}, 0);
}

Canvas BetterBoatsScene(int w, int h, int variant) {
  const std::uint32_t seed = SeedOf("BetterBoats", variant);
  Scene s(w, h, Pick(variant, {Sky::Sunset, Sky::Day, Sky::Sunset, Sky::Day, Sky::Night}), seed);
  const int sea = s.Rows() * 6 / 10;
  const auto floor = Heights(s.Columns(), s.Rows() - 3, 1.5f, 7.0f, seed);
  Ground(s, floor, Block::Sand, Block::Sand, 2);
  // A beach on the left with a dock reaching into the sea.
  for (int x = 0; x < s.Columns() / 5; ++x) {
    // The beach drops one row every three columns, with two rows of sand over stone. Column 0 has
    // sand at sea - 1 and sea, which puts the palm's column level with the dock.
    for (int y = sea - 1 + x / 3; y < s.Rows(); ++y) s.SetFront(x, y, y < sea + 1 + x / 3 ? Block::Sand : Block::Stone);
  }
  Water(s, sea);
  const int dock = s.Columns() / 5;
  s.FillFront(dock - 2, sea - 1, dock + 4, sea - 1, Block::Planks);
  // Two posts, at either end of the planks over the water, replace the cells from the waterline
  // down towards the sea bed.
  for (int x = dock; x <= dock + 4; x += 4) s.FillFront(x, sea, x, s.Rows() - 4, Block::Fence);
  Tree(s, 1, sea - 1, Block::JungleLog, Block::JungleLeaves, 5);
  const Sprite& player = explorer;
  const int boatY = sea * blockTexels - 3;
  for (int i = 0; i < 2; ++i) {
    // With 30 columns the boats begin at columns 12 and 22.
    const int bx = (s.Columns() * (2 + i * 2) / 6 + 2) * blockTexels;
    // The first ten rows are head, arms and torso; belt and legs are left out because the rider
    // sits in the hull.
    Sprite rider{{player.rows.begin(), player.rows.begin() + 10}, player.palette};
    // 5 centres the 8 texel rider in the 18 texel boat. He is drawn before it, so the hull's
    // planking covers his last row.
    s.Put(rider, bx + 5, boatY - 8);
    s.Put(Boat(i == 0 ? Hex(0x9c6b35) : Hex(0x6b4a2a)), bx, boatY);
    s.Put(Sprite{{"W", "W", "W", "w"}, {{'W', Hex(0xe8f4ff, 0.8f)}, {'w', Hex(0xffffff, 0.6f)}}}, bx - 2, boatY + 1);
  }
  if (variant % 2 == 0) s.Stand(chest, dock + 2, sea - 1);
  if (variant == 0) return Shot(s);
  // The hotbar gets a shorter boat of length 10 in place of the full 18.
  return Shot(s, {Item(Boat(Hex(0x9c6b35), 10)), Item(chest), Item(Block::Planks), Item(Block::Fence)}, 0);
}

Canvas OreRadarScene(int w, int h, int variant) {
  const std::uint32_t seed = SeedOf("OreRadar", variant);
  Scene s(w, h, variant == 2 ? Sky::Day : Sky::Night, seed);
  const auto heights = Heights(s.Columns(), 2, 0.7f, 6.0f, seed);
  Ground(s, heights, Block::Grass, Block::Dirt, 2);
  SprinkleOres(s, 5, seed, 0.07f);
  const int tunnel = s.Rows() / 2;
  // A passage two rows high, cut after the ores are sprinkled so that none block it. The stone
  // behind keeps the sky out, and the floor is row tunnel + 1.
  s.FillFront(0, tunnel - 1, s.Columns() - 1, tunnel, Block::Air);
  s.FillBack(0, tunnel - 1, s.Columns() - 1, tunnel, Block::Stone);
  for (int x = 3; x < s.Columns(); x += 8) s.SetFront(x, tunnel, Block::Torch);
  // A setting of the scene, so it has to be in place before Render.
  s.xrayOres = true;
  const int px = s.Columns() / 2;
  s.Stand(explorer, px, tunnel + 1);
  // 10 is the radar's height in rows, which brings its lower edge to the tunnel floor.
  s.Put(radar, px * blockTexels + 7, (tunnel + 1) * blockTexels - 10);
  Canvas picture = Render(s);
  // The rings start from the radar, not the explorer: 11 is its offset of 7 plus half its width of
  // 8.
  const float cx = static_cast<float>(px * blockTexels + 11), cy = static_cast<float>(tunnel * blockTexels);
  // Radii run 22, 44, 66 and 88 while the opacity falls 0.42, 0.34, 0.26, 0.18. A fifth ring would
  // still be faintly visible, a seventh would have negative alpha.
  for (int ring = 1; ring <= 4; ++ring) DrawRing(picture, cx, cy, static_cast<float>(ring * 22), Hex(0x7dffa0, 0.5f - 0.08f * ring));
  if (variant != 0) DrawHotbar(picture, {Item(radar), Item(gem), Item(Block::Torch), Item(Block::Cobble)}, 0);
  return picture;
}

Canvas NightVisionPotionsScene(int w, int h, int variant) {
  const std::uint32_t seed = SeedOf("NightVisionPotions", variant);
  // The cavern variant starts with no heights at all, so they must be filled in below before px is
  // looked up.
  Outdoors world = variant == 3 ? Outdoors{Scene(w, h, Sky::Underground, seed), {}} : Landscape(w, h, Sky::Night, seed, 0.64f, 1.5f);
  Scene& s = world.scene;
  if (variant == 3) {
    s.FillFront(0, 0, s.Columns() - 1, s.Rows() - 1, Block::Stone);
    SprinkleOres(s, 0, seed, 0.1f);
    Cave(s, s.Rows() / 2, static_cast<float>(s.Rows()) * 0.25f, seed);
    // Sized first because the loop writes by index. The cave floor then plays the part the ground
    // has outdoors, and the placement code below works for both.
    world.heights.assign(static_cast<std::size_t>(s.Columns()), 0);
    for (int x = 0; x < s.Columns(); ++x) world.heights[static_cast<std::size_t>(x)] = FloorBelow(s, x, s.Rows() / 2);
  }
  // The dividing column in texels, set before rendering. Variant 1 uses -1, for which no dividing
  // line is drawn later.
  s.nightVisionFrom = variant == 1 ? -1 : s.Columns() * blockTexels / 2;
  const int px = s.Columns() / 2 - 3;
  const int row = world.heights[static_cast<std::size_t>(px)];
  Level(world, px - 1, px + 4, row);
  if (variant != 3) Trees(world, px - 1, px + 4);
  s.Stand(explorer, px, row);
  s.Stand(Potion(Hex(0x3b5bdb)), px + 2, row, false, 0);
  s.Stand(Potion(Hex(0x2fbf71)), px + 3, row, false, 2);
  s.Stand(carrot, px + 4, row);
  Canvas picture = Render(s);
  // One texel wide and laid over the render, before the hotbar so that it does not cut through the
  // slots.
  if (s.nightVisionFrom >= 0) picture.FillRect(s.nightVisionFrom, 0, 1, picture.Height(), Hex(0xb6ffd9, 0.6f));
  if (variant == 0) return picture;
  DrawHotbar(picture, {Item(Potion(Hex(0x3b5bdb))), Item(carrot), Item(Block::Glowstone), Item(Block::Torch)}, 0);
  return picture;
}

Canvas PocketBackpacksScene(int w, int h, int variant) {
  const std::uint32_t seed = SeedOf("PocketBackpacks", variant);
  Outdoors world = Landscape((w + ZoomFor(w) - 1) / ZoomFor(w), (h + ZoomFor(w) - 1) / ZoomFor(w), Pick(variant, {Sky::Day, Sky::Sunset, Sky::Day}), seed, 0.72f, 1.0f);
  Scene& s = world.scene;
  const int px = 2;
  const int row = world.heights[static_cast<std::size_t>(px)];
  // Starts at column 0 and reaches two columns past the last backpack, so the three packs and the
  // explorer share one level.
  Level(world, px - 2, px + 6, row);
  Trees(world, px - 2, px + 6);
  s.Stand(explorer, px, row);
  s.Stand(Backpack(Hex(0xa0622f)), px + 2, row);
  s.Stand(Backpack(Hex(0x3f8f4a)), px + 3, row, false, 2);
  s.Stand(Backpack(Hex(0x3b6fc9)), px + 4, row, false, 4);
  // Enlarged without a hotbar: the inventory panel and hotbar are drawn afterwards at their own
  // size.
  Canvas picture = CloseUp(s, w, h, {}, 0);
  // Twelve items, which exactly fill the narrow panel's six columns by two rows; the wider or
  // taller panels have slots to spare.
  const std::vector<Canvas> stock = {Item(Block::OakLog), Item(gem), Item(goldIngot), Item(Block::Torch), Item(carrot),
                                     Item(Block::Cobble), Item(chest), Item(Block::Planks), Item(Block::Glowstone),
                                     Item(Block::IronOre), Item(sickle), Item(dust)};
  const int rowsShown = variant == 2 ? 3 : 2;
  const int panelW = 9 * 12 + 8;
  // The wide panel is 116 texels, so a picture must be more than 124 wide to take it. Otherwise
  // six columns are used, where 14 is the panel's 8 of extra width plus the same margin of 6 on
  // the right.
  if (picture.Width() > panelW + 8) DrawInventory(picture, picture.Width() - panelW - 6, 8, 9, rowsShown, stock);
  else DrawInventory(picture, picture.Width() - 6 * 12 - 14, 8, 6, rowsShown, stock);
  if (variant != 0) DrawHotbar(picture, {Item(Backpack(Hex(0xa0622f))), Item(Backpack(Hex(0x3f8f4a))), Item(Block::Torch)}, 0);
  return picture;
}

Canvas JungleTempleLootScene(int w, int h, int variant) {
  const std::uint32_t seed = SeedOf("JungleTempleLoot", variant);
  Outdoors world = Landscape(w, h, Pick(variant, {Sky::Day, Sky::Sunset, Sky::Day, Sky::Day, Sky::Sunset}), seed, 0.72f, 1.0f);
  Scene& s = world.scene;
  const int cols = s.Columns();
  // The base is 13 cells wide, so starting six to the left centres it on the picture.
  const int templeX = cols / 2 - 6;
  const int row = world.heights[static_cast<std::size_t>(cols / 2)];
  Level(world, templeX - 2, templeX + 14, row);
  // A stepped temple, cut open so its treasure room shows.
  for (int step = 0; step < 4; ++step) {
    // Four steps of two rows each, one cell narrower a side every time: 13, 11, 9 and 7 wide,
    // eight rows in all.
    for (int x = templeX + step; x <= templeX + 12 - step; ++x) {
      for (int y = row - 1 - step * 2; y >= row - 2 - step * 2; --y) {
        s.SetFront(x, y, Hash(x, y, seed) % 3 == 0 ? Block::MossyCobble : Block::Cobble);
        s.SetBack(x, y, Block::MossyBricks);
      }
    }
  }
  // Empties the front layer alone, so the mossy bricks set behind each cell remain as the room's
  // back wall. It has to follow the loop that fills the steps.
  s.FillFront(templeX + 2, row - 4, templeX + 10, row - 1, Block::Air);
  s.SetFront(templeX + 3, row - 4, Block::Torch);
  s.SetFront(templeX + 9, row - 4, Block::Torch);
  s.Stand(chest, templeX + 5, row);
  s.Stand(chest, templeX + 7, row);
  s.Stand(gem, templeX + 6, row);
  // 4 is the ingot's height in rows and the 6 below is the gem's; each rests on the floor that
  // way.
  s.Put(goldIngot, (templeX + 4) * blockTexels, row * blockTexels - 4);
  s.Put(gem.Recoloured('D', Hex(0x2fd870)), (templeX + 8) * blockTexels + 1, row * blockTexels - 6);
  // The remainder of x spreads the vines over rows row - 9 to row - 7, around the temple's top
  // step.
  for (int x = templeX + 1; x < templeX + 12; x += 2) s.SetFront(x, row - 9 + (x % 3), Block::Vines);
  for (int x = 1; x < cols; x += 5) {
    // Leaves out the temple and the levelled ground beside it. Trunks elsewhere are 6 to 8 high.
    if (x >= templeX - 3 && x <= templeX + 14) continue;
    JungleTree(s, x, world.heights[static_cast<std::size_t>(x)], 6 + static_cast<int>(Hash(x, 0, seed) % 3));
  }
  s.Stand(explorer, templeX + 1, row);
  if (variant == 0) return Shot(s);
  return Shot(s, {Item(gem), Item(goldIngot), Item(chest), Item(Block::Torch), Item(Block::MossyCobble)}, 2);
}

const Sprite repeater{{".r....r.", ".R....R.", "SSSSSSSS", "ssssssss"},
                             {{'r', Hex(0xff5a4a)}, {'R', Hex(0xa01010)}, {'S', Hex(0xa8a8ad)}, {'s', Hex(0x77777c)}}};

Canvas RedstoneToolsScene(int w, int h, int variant) {
  const std::uint32_t seed = SeedOf("RedstoneTools", variant);
  Scene s((w + ZoomFor(w) - 1) / ZoomFor(w), (h + ZoomFor(w) - 1) / ZoomFor(w), Sky::Underground, seed);
  const int cols = s.Columns(), floor = s.Rows() - 2;
  s.FillBack(0, 0, cols - 1, s.Rows() - 1, Block::StoneBricks);
  s.FillFront(0, floor, cols - 1, s.Rows() - 1, Block::StoneBricks);
  s.FillFront(0, 0, cols - 1, 0, Block::StoneBricks);
  s.ambient = variant == 2 ? 10 : 7;
  // A wire along the floor feeding lamps on posts; which ones are lit changes with the circuit.
  for (int x = 0; x < cols; ++x) s.SetFront(x, floor - 1, Block::RedstoneWire);
  // Posts interrupt the wire every four columns. With variant 0 the lamps on them run off, on, on
  // and repeat, while those at the ceiling alternate; a new variant shifts both patterns.
  for (int x = 2; x < cols; x += 4) {
    const bool on = (x / 4 + variant) % 3 != 0;
    s.SetFront(x, floor - 1, Block::StoneBricks);
    s.SetFront(x, floor - 2, on ? Block::LampOn : Block::LampOff);
    s.SetFront(x, 1, (x / 4 + variant) % 2 == 0 ? Block::LampOn : Block::LampOff);
  }
  const int px = cols / 2;
  // Removes the wire and any post from three columns so that the repeater and explorer have a free
  // place to stand.
  for (int x = px - 1; x <= px + 1; ++x) s.SetFront(x, floor - 1, Block::Air);
  s.Stand(repeater, px + 1, floor, false, 2);
  s.Stand(explorer, px - 1, floor);
  s.Put(wrench, (px - 1) * blockTexels + 9, floor * blockTexels - 11);
  s.SetFront(cols - 2, floor - 3, Block::RedstoneOre);
  if (variant == 0) return CloseUp(s, w, h, {}, 0);
  return CloseUp(s, w, h, {Item(wrench), Item(dust), Item(repeater), Item(Block::LampOff), Item(Block::StoneBricks)}, 0);
}

// One row per mod: its name, a function that draws the icon and one that draws a scene. The
// lambdas put off the drawing until called, so building the table is cheap. Each scene repeats its
// name as a string for the seed, so renaming a row here alone leaves its terrain unchanged.
std::vector<ModArt> MakeArts() {
  return {
      {"GlowTorches", [] { return Icon(Hex(0x3b2f5c), Hex(0x140f24), BlockIcon(Block::Torch), 3, Hex(0xffc04a, 0.55f)); },
       GlowTorchesScene},
      {"FarmHelpers", [] { return Icon(Hex(0x8fd16a), Hex(0x4f8a32), sickle.ToCanvas(), 3); }, FarmHelpersScene},
      {"DragonPets", [] { return Icon(Hex(0xf0a070), Hex(0x7a3d99), babyDragon.ToCanvas(), 2); }, DragonPetsScene},
      {"FurniturePlus", [] { return Icon(Hex(0xe8c89a), Hex(0xa8773f), chair.ToCanvas(), 3); }, FurniturePlusScene},
      {"SkyIslands", [] { return Icon(Hex(0x8fd0ff), Hex(0x3f8fe0), island.ToCanvas(), 2); }, SkyIslandsScene},
      {"MobArmor", [] {
         // Held in a variable because both iterators below must come from the same rows; two calls
         // to Zombie would give iterators into different vectors.
         const Sprite zombie = Zombie(Hex(0x5fe3dc), Hex(0x5fe3dc));
         return Icon(Hex(0x4a4f6a), Hex(0x1c1f2e), Sprite{{zombie.rows.begin(), zombie.rows.begin() + 7}, zombie.palette}.ToCanvas(), 3);
       },
       MobArmorScene},
      {"BetterBoats", [] {
         // 14 by 12 fits the boat of length 14. The explorer's eight rows start at 3, which
         // centres them, the boat covers rows 7 to 10 in front of him, and the last row is the
         // water.
         Canvas motif(14, 12);
         motif.Draw(Sprite{{explorer.rows.begin(), explorer.rows.begin() + 8}, explorer.palette}.ToCanvas(), 3, 0);
         motif.Draw(Boat(Hex(0x9c6b35), 14).ToCanvas(), 0, 7);
         motif.FillRect(0, 11, 14, 1, Hex(0xd8f0ff, 0.8f));
         return Icon(Hex(0x7cc4ff), Hex(0x2f65c8), motif, 2);
       },
       BetterBoatsScene},
      {"OreRadar", [] { return Icon(Hex(0x2f3a33), Hex(0x0e1511), radar.ToCanvas(), 3, Hex(0x2fd36b, 0.45f)); }, OreRadarScene},
      {"NightVisionPotions", [] { return Icon(Hex(0x1f3a6b), Hex(0x0b1226), Potion(Hex(0x3b5bdb)).ToCanvas(), 3, Hex(0x7cc4a4, 0.5f)); },
       NightVisionPotionsScene},
      {"PocketBackpacks", [] { return Icon(Hex(0xf2d59a), Hex(0xc08a4a), Backpack(Hex(0xa0622f)).ToCanvas(), 3); }, PocketBackpacksScene},
      {"JungleTempleLoot", [] { return Icon(Hex(0x5fae4a), Hex(0x24521f), chest.ToCanvas(), 3, Hex(0xf7d53c, 0.4f)); },
       JungleTempleLootScene},
      {"RedstoneTools", [] { return Icon(Hex(0x5a5a62), Hex(0x26262b), wrench.ToCanvas(), 3, Hex(0xff3a2a, 0.45f)); },
       RedstoneToolsScene},
  };
}

// Built at the first call and never changed after that, so references into it stay valid until the
// program ends.
const std::vector<ModArt>& Arts() {
  static const std::vector<ModArt> arts = MakeArts();
  return arts;
}

}  // namespace

// The match is exact, including case. An unknown name throws instead of returning an empty entry,
// so callers need no null check.
const ModArt& FindModArt(const std::string& name) {
  for (const auto& art : Arts()) {
    if (art.name == name) return art;
  }
  throw std::out_of_range("no pictures are drawn for a mod named " + name);
}

// Names come in table order, and each is accepted by FindModArt.
std::vector<std::string> ModArtNames() {
  std::vector<std::string> names;
  for (const auto& art : Arts()) names.push_back(art.name);
  return names;
}

}  // namespace tools
