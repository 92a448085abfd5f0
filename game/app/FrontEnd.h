// The seam between start-up and the front end: the front end's library provides the
// entry and installs it before the program starts (game/Main.cpp); tests install
// their own. Start-up enters it last, with state 0.
#pragma once

class AppContext;

using FrontEndEntry = void (*)(AppContext& app, int startState);

// Installs the front end's entry (null removes it); returns the one installed before.
FrontEndEntry setFrontEnd(FrontEndEntry entry);
FrontEndEntry getFrontEnd();

// Runs the front end's state machine from the state; it ends the program by throwing
// the thread cancellation and does not return otherwise. Without an installed front
// end the program ends at once with the fatal error "front end missing".
void runFrontEnd(AppContext& app, int startState);
