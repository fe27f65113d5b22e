# Summons a small wave of armored zombies ten blocks away, for testing a base's defences.
summon modbay:armored_zombie ~10 ~ ~
summon modbay:armored_zombie ~10 ~ ~2
summon modbay:armored_zombie ~10 ~ ~-2
