// The entity factory learns the prop classes here: each class registers the creator of
// its entity types from its own source, and the game calls this once at start-up
// (tests that spawn props from records call it themselves).
#pragma once

// Registers the creator of every prop class; calling it again changes nothing.
void registerPropCreators();
