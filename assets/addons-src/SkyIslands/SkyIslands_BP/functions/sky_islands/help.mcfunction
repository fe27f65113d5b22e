# Lists the island commands.
tellraw @s {"rawtext":[{"text":"§bSky Islands:§f /function sky_islands/small, /function sky_islands/large, /function sky_islands/bridge"}]}
