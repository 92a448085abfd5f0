// Waits that run application frames while the music, and with it the screen or all
// the sound, fades out over the given number of seconds.
#pragma once

class AppContext;

// Lowers the music by 1 / (seconds x 60) a frame until it is silent.
void fadeOutMusicAndWait(AppContext& app, float seconds);
// Fades the screen out over the seconds, lowering the music with it while the screen
// darkens, until the screen is covered. Returns true.
bool fadeOutScreenAndMusic(AppContext& app, float seconds);
// The same, lowering the eight effect channels too.
bool fadeOutScreenAndAllAudio(AppContext& app, float seconds);
