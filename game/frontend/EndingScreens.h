// The screens after a finished game and before a new file's intro, made reachable
// from the front-end flow: credits, the ship-sailing ending, the tally, the unlock
// screens and the New Game Plus question.
#pragma once

class AppContext;
class Dialog;
struct FrontEndScreens;

void registerEndingScreens(FrontEndScreens& screens);

// The ending screens' own loop over a dialog just made: its result is cleared (twice,
// as the screens always have), it runs until it answers, and then screen and music
// fade out over three seconds and every sound stops.
void runEndingDialog(AppContext& app, Dialog& dialog);
