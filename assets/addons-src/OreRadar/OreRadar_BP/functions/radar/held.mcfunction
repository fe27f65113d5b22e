# Runs every tick: a player holding the radar gets a soft ping when diamonds are right below.
execute as @a[hasitem={item=modbay:ore_radar,location=slot.weapon.mainhand}] at @s if block ~ ~-2 ~ diamond_ore run title @s actionbar §bPing! Diamonds below
