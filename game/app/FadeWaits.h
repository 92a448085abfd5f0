// Fades that run application frames until they are done.
#pragma once

class AppContext;

// Lowers the music volume by 1 / (seconds x 60) per frame until it is silent.
void fadeOutMusicAndWait(AppContext& app, float seconds);
// Fades the screen out over the duration, lowering the music with it; returns true.
bool fadeOutScreenAndMusic(AppContext& app, float seconds);
// The same, also lowering the sound effects.
bool fadeOutScreenAndAllAudio(AppContext& app, float seconds);
