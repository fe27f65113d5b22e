# Raises a small grassy island 30 blocks above the caller, with a tree in the middle.
fill ~-2 ~27 ~-2 ~2 ~27 ~2 stone
fill ~-3 ~28 ~-3 ~3 ~28 ~3 stone
fill ~-4 ~29 ~-4 ~4 ~29 ~4 dirt
fill ~-4 ~30 ~-4 ~4 ~30 ~4 grass
setblock ~ ~26 ~ iron_ore
setblock ~1 ~27 ~ coal_ore
fill ~ ~31 ~ ~ ~34 ~ oak_log
fill ~-2 ~34 ~-2 ~2 ~35 ~2 leaves ["old_leaf_type"="oak"] keep
fill ~-1 ~36 ~-1 ~1 ~36 ~1 leaves ["old_leaf_type"="oak"] keep
