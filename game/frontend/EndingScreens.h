// The screens after a finished game and before a new file's intro, made reachable
// from the front-end flow: credits, the ship-sailing ending, the tally, the unlock
// screens and the New Game Plus question.
#pragma once

struct FrontEndScreens;

void registerEndingScreens(FrontEndScreens& screens);
