# Tells the caller whether the redstone dust under their feet carries a signal.
execute at @s if block ~ ~-1 ~ redstone_wire ["redstone_signal"=0] run title @s actionbar §7No signal
execute at @s unless block ~ ~-1 ~ redstone_wire ["redstone_signal"=0] if block ~ ~-1 ~ redstone_wire run title @s actionbar §cSignal on
