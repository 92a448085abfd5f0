// The entity factory learns the boss classes here, as the enemies' registry does for
// theirs: the game calls this once at start-up, and tests that spawn bosses from
// records call it themselves.
#pragma once

// Registers the creator of every boss class; calling it again changes nothing.
void registerBossCreators();
