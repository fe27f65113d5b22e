# Hatches a baby dragon next to the caller; feed it cooked meat to tame it.
summon modbay:baby_dragon ~1 ~ ~1
particle minecraft:dragon_breath_trail ~1 ~0.5 ~1
tellraw @s {"rawtext":[{"text":"§dDragon Pets: §fa baby dragon hatched! Feed it cooked meat."}]}
