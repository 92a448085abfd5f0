/*
 * Holds the front-end registrations, built on first use, and the file-select music index.
 */
#include "game/widgets/FrontEndScreens.h"

int32_t fileSelectMusicIndex = -1;

FrontEndScreens& frontEndScreens()
{
    static FrontEndScreens screens;
    return screens;
}
