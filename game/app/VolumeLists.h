// The game-volume and music-volume lists: references to the resource volumes of the
// current screen or room and of the current level's music, released together when the
// screen or room is left. Game thread only.
#pragma once

#include <cstddef>
#include <functional>

// Runs one application frame while volumes load. It is the engine frame until the
// application installs its own step; an empty function restores the engine frame.
void SetAppFrameStep(std::function<void()> step);
void RunAppFrame();

// Makes room for 32 references in the game-volume list (when it has less).
void ReserveGameVolumes();
// False when the file does not exist; else mounts the volume into the game-volume list
// (once per volume) and, unless asynchronous, runs frames until no volume is loading.
bool LoadGameVolume(const char* name, bool asynchronous);
// Releases every reference of the game-volume list and empties it.
void UnloadGameVolumes(bool log);
size_t GetGameVolumeCount();

// Makes room for 5 references in the music-volume list.
void ReserveMusicVolumes();
// As LoadGameVolume for the music-volume list, never waiting for the volume itself.
bool LoadMusicVolume(const char* name);
size_t GetMusicVolumeCount();
void UnloadMusicVolumes(bool log);
