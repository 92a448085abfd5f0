// The registrations through which the program's parts reach each other, filled once
// before the program runs (and by tests that run the whole front end).
#pragma once

void connectGameParts();
