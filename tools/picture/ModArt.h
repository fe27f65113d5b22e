#pragma once
// The look of each mod: its icon motif and the scenes of its list picture and gallery. Looked up by
// the mod's name as it appears in its catalogue file name ("01_GlowTorches.mcaddon" -> GlowTorches).
#include <functional>
#include <string>
#include <vector>

#include "picture/Canvas.h"

namespace tools {

constexpr int iconTexels = 32;

struct ModArt {
  std::string name;
  std::function<Canvas()> icon;  // iconTexels x iconTexels
  // A picture in texels; variant 0 is the list picture, 1 … n the gallery pictures.
  std::function<Canvas(int texelWidth, int texelHeight, int variant)> scene;
};

const ModArt& FindModArt(const std::string& name);  // throws std::out_of_range for an unknown name
std::vector<std::string> ModArtNames();

}  // namespace tools
