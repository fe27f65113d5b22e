# Lays a short plank bridge eastwards from the caller's feet, handy between two islands.
fill ~ ~-1 ~-1 ~12 ~-1 ~1 planks
fill ~ ~ ~-1 ~12 ~ ~-1 fence
fill ~ ~ ~1 ~12 ~ ~1 fence
