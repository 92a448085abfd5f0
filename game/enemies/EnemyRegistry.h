// The entity factory learns the enemy classes here: each class registers the creator
// of its entity type from its own source, and the game calls this once at start-up
// (and tests that spawn enemies from records call it themselves). An explicit call
// rather than static initialisers, which a static library drops when nothing else in
// their object file is referenced.
#pragma once

// Registers the creator of every enemy class; calling it again changes nothing.
void registerEnemyCreators();
