# Places a chest in front of the caller and fills it from the new temple loot table, to preview a roll.
setblock ~ ~ ~2 chest
loot insert ~ ~ ~2 loot "chests/jungle_temple"
