# Grants ten minutes of night vision without particles, the same as one long potion.
effect @s night_vision 600 0 true
playsound random.drink @s ~ ~ ~
