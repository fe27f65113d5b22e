# Puts a scarecrow at the caller's feet; birds and rabbits keep their distance from it.
summon modbay:scarecrow ~ ~ ~
tellraw @s {"rawtext":[{"text":"§aFarm Helpers: §fscarecrow placed."}]}
