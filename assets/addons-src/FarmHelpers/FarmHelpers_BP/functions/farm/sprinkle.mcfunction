# Waters the ground around the caller: dry farmland nearby becomes moist at once.
fill ~-4 ~-1 ~-4 ~4 ~-1 ~4 farmland ["moisturized_amount"=7] replace farmland
particle minecraft:water_splash_particle ~ ~1 ~
playsound bucket.empty_water @a ~ ~ ~
