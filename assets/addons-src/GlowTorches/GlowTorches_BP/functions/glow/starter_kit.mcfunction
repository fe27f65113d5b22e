# Hands a new player enough light for the first night underground.
give @s modbay:glow_torch 16
tellraw @s {"rawtext":[{"text":"§eGlow Torches: §fplace them on any block, they shine at full light level."}]}
