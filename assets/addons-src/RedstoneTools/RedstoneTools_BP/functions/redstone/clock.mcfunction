# Builds a compact two-repeater clock in front of the caller.
setblock ~2 ~-1 ~ stone
setblock ~2 ~ ~ unpowered_repeater ["direction"=1]
setblock ~3 ~-1 ~ stone
setblock ~3 ~ ~ redstone_wire
setblock ~3 ~-1 ~1 stone
setblock ~3 ~ ~1 unpowered_repeater ["direction"=3]
setblock ~2 ~-1 ~1 stone
setblock ~2 ~ ~1 redstone_wire
setblock ~2 ~ ~2 redstone_lamp
