# Gives the riders of every speed boat a short burst of speed and leaves a splash behind the boat.
execute as @e[type=modbay:speed_boat] at @s run effect @a[r=1.5] speed 5 1 true
execute as @e[type=modbay:speed_boat] at @s run particle minecraft:water_splash_particle ~ ~ ~
