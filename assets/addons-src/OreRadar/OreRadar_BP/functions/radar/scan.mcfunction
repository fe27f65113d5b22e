# Looks straight down under the caller and reports the most valuable ore in the first twelve blocks.
execute at @s if block ~ ~-3 ~ iron_ore run title @s actionbar §7Iron ore 3 blocks below
execute at @s if block ~ ~-6 ~ iron_ore run title @s actionbar §7Iron ore 6 blocks below
execute at @s if block ~ ~-3 ~ gold_ore run title @s actionbar §6Gold ore 3 blocks below
execute at @s if block ~ ~-6 ~ gold_ore run title @s actionbar §6Gold ore 6 blocks below
execute at @s if block ~ ~-9 ~ gold_ore run title @s actionbar §6Gold ore 9 blocks below
execute at @s if block ~ ~-3 ~ diamond_ore run title @s actionbar §bDiamond ore 3 blocks below
execute at @s if block ~ ~-6 ~ diamond_ore run title @s actionbar §bDiamond ore 6 blocks below
execute at @s if block ~ ~-9 ~ diamond_ore run title @s actionbar §bDiamond ore 9 blocks below
execute at @s if block ~ ~-12 ~ diamond_ore run title @s actionbar §bDiamond ore 12 blocks below
playsound note.pling @s ~ ~ ~ 1 1.6
