# Raises a large island 40 blocks above the caller: a stone core with ores, grass, a pond and two trees.
fill ~-3 ~34 ~-3 ~3 ~35 ~3 stone
fill ~-5 ~36 ~-5 ~5 ~37 ~5 stone
fill ~-7 ~38 ~-7 ~7 ~38 ~7 dirt
fill ~-7 ~39 ~-7 ~7 ~39 ~7 grass
setblock ~ ~34 ~ diamond_ore
setblock ~2 ~35 ~1 gold_ore
setblock ~-2 ~36 ~-1 iron_ore
fill ~3 ~39 ~2 ~5 ~39 ~4 water
fill ~-4 ~40 ~-4 ~-4 ~44 ~-4 oak_log
fill ~-6 ~43 ~-6 ~-2 ~44 ~-2 leaves ["old_leaf_type"="oak"] keep
fill ~3 ~40 ~-4 ~3 ~43 ~-4 birch_log
fill ~2 ~42 ~-5 ~4 ~44 ~-3 leaves ["old_leaf_type"="birch"] keep
